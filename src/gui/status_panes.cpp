#include "gui/status_panes.h"

#include <algorithm>

#include "gui/shown_text.h"

namespace gui {
namespace {

constexpr int kTopGap = 2;   // between the controls above and the panes
constexpr int kPaneGap = 2;  // between two panes
constexpr int kTextIndent = 2;

}  // namespace

StatusPanes::StatusPanes(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    for (size_t i = 0; i < m_panes.size(); ++i) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);  // pane texts come from pages and files
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setIndent(kTextIndent);
        // A long text is cut at the pane's edge; it never widens the pane.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        m_panes[i] = label;
    }
    LayOutPanes();
}

void StatusPanes::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOutPanes();
}

int StatusPanes::Chrome(int pane) const {
    return 2 * m_panes[static_cast<size_t>(pane)]->frameWidth() + 2 * kTextIndent;
}

std::array<int, StatusPanes::kPaneCount> StatusPanes::PaneWidths() const {
    std::array<int, kPaneCount> widths{};
    int free = width();
    int shown = 0;
    for (int pane = 0; pane < kPaneCount; ++pane) {
        const auto i = static_cast<size_t>(pane);
        // The workers, the job and the progress have nothing to show between runs; the counts keep
        // their place.
        const bool fixed = pane != kMessagePane && pane != kUrlPane;
        if (!fixed || (m_texts[i].isEmpty() && pane != kCountsPane)) continue;
        widths[i] = kTextWidths[i] + Chrome(pane);
        free -= widths[i];
        ++shown;
    }
    free -= shown * kPaneGap;  // the gaps after pane 0 and between the shown panes
    const int least0 = kTextWidths[kMessagePane] + Chrome(kMessagePane);
    const int leastUrl = kTextWidths[kUrlPane] + Chrome(kUrlPane);
    const int needed = std::max(
        least0, m_panes[kMessagePane]->fontMetrics().horizontalAdvance(m_texts[kMessagePane]) +
                    Chrome(kMessagePane));
    // A message outweighs the job and then the workers: they give way while it needs their room
    // (a block and its pause, the end of a run), and come back with the next text.
    for (const int pane : {kJobPane, kWorkersPane}) {
        const auto i = static_cast<size_t>(pane);
        if (free >= needed || widths[i] == 0) continue;
        free += widths[i] + kPaneGap;
        widths[i] = 0;
    }
    int message = std::max(free, least0);
    if (!m_texts[kUrlPane].isEmpty()) {
        // Pane 0 takes what its text needs; the URL the rest, unless that is too little to read.
        const int url = free - needed - kPaneGap;
        if (url >= leastUrl) {
            message = needed;
            widths[kUrlPane] = url;
        }
    }
    widths[kMessagePane] = message;
    return widths;
}

void StatusPanes::LayOutPanes() {
    const std::array<int, kPaneCount> widths = PaneWidths();
    int x = 0;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        m_panes[i]->setVisible(widths[i] > 0);
        if (widths[i] == 0) continue;
        m_panes[i]->setGeometry(x, kTopGap, widths[i], kHeight - kTopGap);
        x += widths[i] + kPaneGap;
        ShowText(static_cast<int>(i));
    }
}

void StatusPanes::SetPaneText(int pane, const QString& text) {
    if (pane < 0 || pane >= kPaneCount) return;
    m_texts[static_cast<size_t>(pane)] = text;
    // A text decides the widths: pane 0's by its length, the others by being there or not.
    LayOutPanes();
}

void StatusPanes::SetPaneTip(int pane, const QString& tip) {
    if (pane < 0 || pane >= kPaneCount) return;
    m_tips[static_cast<size_t>(pane)] = tip;
    ShowText(pane);
}

void StatusPanes::ShowText(int pane) {
    QLabel* label = m_panes[static_cast<size_t>(pane)];
    const QString& text = m_texts[static_cast<size_t>(pane)];
    const int room = label->contentsRect().width() - 2 * label->indent();
    const QString shown = label->fontMetrics().elidedText(
        text, pane == 0 ? Qt::ElideMiddle : Qt::ElideRight, std::max(room, 0));
    label->setText(shown);
    const QString& tip = m_tips[static_cast<size_t>(pane)];
    if (!tip.isEmpty())
        label->setToolTip(PlainToolTip(tip));
    else
        label->setToolTip(shown == text ? QString() : PlainToolTip(text));
}

QString StatusPanes::PaneText(int pane) const {
    if (pane < 0 || pane >= kPaneCount) return QString();
    return m_texts[static_cast<size_t>(pane)];
}

}  // namespace gui
