// The parts of the window that follow its size. The results list and the frame around it take
// whatever room the window gains or loses, the status bar stays at the bottom across the whole
// width, and every other control keeps the place the template gives it.
#pragma once

#include <QRect>
#include <QSize>

#include "gui/dialog_builder.h"

class QTreeView;

namespace gui {

class StatusPanes;

class WindowLayout {
public:
    // The list shows at least this many rows however small the screen.
    static constexpr int kCompactRows = 5;

    WindowLayout(const BuiltDialog& built, QTreeView* list, StatusPanes* status);

    // The client size of the template's own layout, status bar included: the window's smallest
    // size wherever it fits on the screen.
    QSize LayoutSize() const { return m_layoutSize; }
    // The smallest client height at which the list still shows kCompactRows rows.
    int CompactHeight() const;

    // Places the list, its frame and the status bar for a client area of this size.
    void Apply(const QSize& client) const;

private:
    QTreeView* m_list;
    QWidget* m_frame = nullptr;  // the group box around the list, if the template has one
    StatusPanes* m_status;
    QRect m_listRect;  // as the template places them
    QRect m_frameRect;
    QSize m_layoutSize;
};

}  // namespace gui
