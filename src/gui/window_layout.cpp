#include "gui/window_layout.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "gui/results_view.h"
#include "gui/status_panes.h"

namespace gui {
namespace {

// The smallest window anyone could still use, whatever the screen says.
constexpr QSize kLeastClient(240, 160);

// The group box that frames the list: the one whose rectangle holds the list's.
QWidget* FrameAround(const BuiltDialog& built, const QRect& listRect) {
    for (const BuiltControl& b : built.controls)
        if (b.control->kind == ControlKind::GroupBox && b.widget->geometry().contains(listRect))
            return b.widget;
    return nullptr;
}

}  // namespace

WindowLayout::WindowLayout(QWidget& window, QWidget* page, const BuiltDialog& built,
                           ResultsView* list, StatusPanes* status)
    : QObject(&window),
      m_page(page),
      m_scroll(new QScrollArea(&window)),
      m_list(list),
      m_status(status),
      m_listRect(list->geometry()) {
    m_frame = FrameAround(built, m_listRect);
    if (m_frame) m_frameRect = m_frame->geometry();
    m_layoutSize =
        QSize(built.clientSize.width(), built.clientSize.height() + StatusPanes::kHeight);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_page->setMinimumSize(m_layoutSize.width(), CompactHeight() - StatusPanes::kHeight);
    m_scroll->setWidget(m_page);
    m_page->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { ShowFocused(now); });
}

int WindowLayout::CompactHeight() const {
    // Rows are as high as the list's font needs, with the margins every style adds.
    const int row = m_list->fontMetrics().height() + 6;
    const int listHeight =
        m_list->header()->sizeHint().height() + kCompactRows * row + 2 * m_list->frameWidth();
    const int below = m_layoutSize.height() - m_listRect.bottom() - 1;
    return m_listRect.top() + listHeight + below;
}

QSize WindowLayout::MinimumClientSize(const QRect& available, const QMargins& frame) const {
    const QSize room = available.marginsRemoved(frame).size();
    int width = m_layoutSize.width();
    // A page that must scroll down loses the scroll bar's width.
    if (room.height() < CompactHeight())
        width += m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    const QSize wanted(width, m_layoutSize.height());
    return wanted.boundedTo(room).expandedTo(kLeastClient);
}

void WindowLayout::Apply(const QSize& client) const {
    const int pageHeight = std::max(client.height() - StatusPanes::kHeight, 0);
    m_scroll->setGeometry(0, 0, client.width(), pageHeight);
    m_status->setGeometry(0, pageHeight, client.width(), StatusPanes::kHeight);
}

bool WindowLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_page && event->type() == QEvent::Resize) PlaceList(m_page->size());
    return false;
}

void WindowLayout::PlaceList(const QSize& page) const {
    const QSize grown =
        page - QSize(m_layoutSize.width(), m_layoutSize.height() - StatusPanes::kHeight);
    m_list->setGeometry(m_listRect.adjusted(0, 0, grown.width(), grown.height()));
    if (m_frame) m_frame->setGeometry(m_frameRect.adjusted(0, 0, grown.width(), grown.height()));
}

void WindowLayout::ShowFocused(QWidget* focused) const {
    if (focused && m_page->isAncestorOf(focused)) m_scroll->ensureWidgetVisible(focused, 0, 0);
}

}  // namespace gui
