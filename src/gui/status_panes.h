// The status bar: sunken panes of 100, 60 and 120 pixels, one that takes the rest, and the run's
// counts in a pane of fixed width at the right end, in a bar 20 pixels high below the dialog's
// controls. A text wider than its pane is shown cut with an ellipsis (in the middle in pane 0,
// whose messages end with a file's name) and whole in the pane's tooltip; a pane given a tooltip
// of its own (the counts, broken down) shows that one.
#pragma once

#include <QLabel>
#include <QWidget>
#include <array>

namespace gui {

class StatusPanes : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPaneCount = 5;
    static constexpr int kHeight = 20;
    static constexpr int kStretchingPane = 3;
    // Widths of the panes' text areas; the stretching pane is never narrower than this.
    static constexpr std::array<int, kPaneCount> kTextWidths = {100, 60, 120, 80, 180};

    explicit StatusPanes(QWidget* parent = nullptr);

    void SetPaneText(int pane, const QString& text);
    // A tooltip of the pane's own; empty: the whole text when the pane shows it cut.
    void SetPaneTip(int pane, const QString& tip);
    // The whole text, however much of it the pane shows.
    QString PaneText(int pane) const;
    QLabel* Pane(int pane) const { return m_panes[static_cast<size_t>(pane)]; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOutPanes();
    void ShowText(int pane);

    std::array<QLabel*, kPaneCount> m_panes{};
    std::array<QString, kPaneCount> m_texts;
    std::array<QString, kPaneCount> m_tips;
};

}  // namespace gui
