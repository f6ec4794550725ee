#include "gui/window_layout.h"

#include <QHeaderView>
#include <QTreeView>

#include "gui/status_panes.h"

namespace gui {
namespace {

// The group box that frames the list: the one whose rectangle holds the list's.
QWidget* FrameAround(const BuiltDialog& built, const QRect& listRect) {
    for (const BuiltControl& b : built.controls)
        if (b.control->kind == ControlKind::GroupBox && b.widget->geometry().contains(listRect))
            return b.widget;
    return nullptr;
}

}  // namespace

WindowLayout::WindowLayout(const BuiltDialog& built, QTreeView* list, StatusPanes* status)
    : m_list(list), m_status(status), m_listRect(list->geometry()) {
    m_frame = FrameAround(built, m_listRect);
    if (m_frame) m_frameRect = m_frame->geometry();
    m_layoutSize =
        QSize(built.clientSize.width(), built.clientSize.height() + StatusPanes::kHeight);
}

int WindowLayout::CompactHeight() const {
    // Rows are as high as the list's font needs, with the margins every style adds.
    const int row = m_list->fontMetrics().height() + 6;
    const int listHeight =
        m_list->header()->sizeHint().height() + kCompactRows * row + 2 * m_list->frameWidth();
    const int below = m_layoutSize.height() - m_listRect.bottom() - 1;
    return m_listRect.top() + listHeight + below;
}

void WindowLayout::Apply(const QSize& client) const {
    const QSize grown = client - m_layoutSize;
    m_list->setGeometry(m_listRect.adjusted(0, 0, grown.width(), grown.height()));
    if (m_frame) m_frame->setGeometry(m_frameRect.adjusted(0, 0, grown.width(), grown.height()));
    m_status->setGeometry(0, client.height() - StatusPanes::kHeight, client.width(),
                          StatusPanes::kHeight);
}

}  // namespace gui
