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
// What is left of the margins below the list where room is short: the frame's edge and a little
// air inside it, and a pixel below the frame.
constexpr int kTightListGap = 5;
constexpr int kTightFrameGap = 1;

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
    const int pageHeight = built.clientSize.height();
    m_listGap = pageHeight - m_listRect.bottom() - 1;
    m_frameGap = m_frame ? pageHeight - m_frameRect.bottom() - 1 : 0;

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
    const int listHeight = m_list->header()->sizeHint().height() +
                           kLeastRows * m_list->RowHeight() + 2 * m_list->frameWidth();
    return m_listRect.top() + listHeight + std::min(kTightListGap, m_listGap) +
           StatusPanes::kHeight;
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
    const int wider = page.width() - m_layoutSize.width();
    const int shorter = m_layoutSize.height() - StatusPanes::kHeight - page.height();
    // The margins below give up to what they must keep before the list gives anything.
    const int listGap =
        std::clamp(m_listGap - shorter, std::min(kTightListGap, m_listGap), m_listGap);
    const int frameGap =
        std::clamp(m_frameGap - shorter, std::min(kTightFrameGap, m_frameGap), m_frameGap);
    QRect list = m_listRect.adjusted(0, 0, wider, 0);
    list.setBottom(page.height() - listGap - 1);
    m_list->setGeometry(list);
    if (!m_frame) return;
    QRect frame = m_frameRect.adjusted(0, 0, wider, 0);
    frame.setBottom(page.height() - frameGap - 1);
    m_frame->setGeometry(frame);
}

void WindowLayout::ShowFocused(QWidget* focused) const {
    if (focused && m_page->isAncestorOf(focused)) m_scroll->ensureWidgetVisible(focused, 0, 0);
}

}  // namespace gui
