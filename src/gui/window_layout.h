// How the window's parts follow its size.
//
// The dialog's controls lie on a page inside a scroll area, with the status bar below it across
// the whole width. The page takes the area's size: the results list and the frame around it take
// whatever room is gained or lost, and every other control keeps the place the template gives it.
// With less room than the template's, the margins below the list give theirs first, then the
// list shrinks, down to kLeastRows rows, so that its lower edge and scroll bar stay in view above
// the status bar; on a screen too small even for that, the page scrolls instead (and scrolls to
// whatever control takes the focus), while the status bar stays in view.
#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

#include "gui/dialog_builder.h"

class QScrollArea;

namespace gui {

class ResultsView;
class StatusPanes;

class WindowLayout : public QObject {
    Q_OBJECT

public:
    static constexpr int kLeastRows = 3;

    // `page` holds the controls `built` describes and becomes the scroll area's; the area and
    // `status` are children of `window`.
    WindowLayout(QWidget& window, QWidget* page, const BuiltDialog& built, ResultsView* list,
                 StatusPanes* status);

    // The client size of the template's own layout, status bar included.
    QSize LayoutSize() const { return m_layoutSize; }
    // The client height at which the list shows just kLeastRows rows.
    int CompactHeight() const;
    // The smallest client size the window allows where the free area is `available` and the
    // frame `frame`: the template's layout where it fits, else as much of it as fits, with room
    // for a scroll bar when even the compact page does not fit.
    QSize MinimumClientSize(const QRect& available, const QMargins& frame) const;

    // Places the scroll area and the status bar in a client area of this size.
    void Apply(const QSize& client) const;

    QScrollArea* ScrollArea() const { return m_scroll; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceList(const QSize& page) const;
    void ShowFocused(QWidget* focused) const;

    QWidget* m_page;
    QScrollArea* m_scroll;
    ResultsView* m_list;
    QWidget* m_frame = nullptr;  // the group box around the list, if the template has one
    StatusPanes* m_status;
    QRect m_listRect;  // as the template places them
    QRect m_frameRect;
    QSize m_layoutSize;
    int m_listGap = 0;   // between the list's lower edge and the page's, as the template has it
    int m_frameGap = 0;  // the same for the frame
};

}  // namespace gui
