#include "gui/status_panes.h"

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

void StatusPanes::LayOutPanes() {
    std::array<int, kPaneCount> widths{};
    int fixed = 0;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        widths[i] = kTextWidths[i] + 2 * m_panes[i]->frameWidth() + 2 * kTextIndent;
        if (static_cast<int>(i) != kStretchingPane) fixed += widths[i] + kPaneGap;
    }
    // The stretching pane takes what the others leave, so the last one ends at the right edge.
    const size_t stretching = static_cast<size_t>(kStretchingPane);
    widths[stretching] = std::max(widths[stretching], width() - fixed);
    int x = 0;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        m_panes[i]->setGeometry(x, kTopGap, widths[i], kHeight - kTopGap);
        x += widths[i] + kPaneGap;
        ShowText(static_cast<int>(i));
    }
}

void StatusPanes::SetPaneText(int pane, const QString& text) {
    if (pane < 0 || pane >= kPaneCount) return;
    m_texts[static_cast<size_t>(pane)] = text;
    ShowText(pane);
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
