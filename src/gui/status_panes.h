// The status bar: sunken panes in a bar 20 pixels high below the dialog's controls. Pane 0 (the
// run's state and messages) takes the bar's free width; the workers (60 pixels) and the current
// job (120) follow it while they have a text and pane 0's text leaves them room (the job gives
// way first), then the current URL, which gets what pane 0 leaves (at least 80 pixels, or nothing
// while pane 0 needs that room too), the run's counts in a pane of 180 pixels, and during a run
// its progress (100) at the right end. A text wider than its pane
// is shown cut with an ellipsis (in the middle in pane 0, whose messages end with a file's name)
// and whole in the pane's tooltip; a pane given a tooltip of its own (the counts, broken down)
// shows that one.
#pragma once

#include <QLabel>
#include <QWidget>
#include <array>

namespace gui {

class StatusPanes : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPaneCount = 6;
    static constexpr int kHeight = 20;
    static constexpr int kMessagePane = 0;
    static constexpr int kWorkersPane = 1;
    static constexpr int kJobPane = 2;
    static constexpr int kUrlPane = 3;
    static constexpr int kCountsPane = 4;
    // Widths of the panes' text areas: pane 0 and the URL pane are never narrower than theirs
    // while shown, the others have theirs. The last pane, the progress, is shown during a run.
    static constexpr std::array<int, kPaneCount> kTextWidths = {100, 60, 120, 80, 180, 100};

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
    // The widths of the panes, 0 for a pane not shown.
    std::array<int, kPaneCount> PaneWidths() const;
    int Chrome(int pane) const;  // a pane's frame and indents
    void LayOutPanes();
    void ShowText(int pane);

    std::array<QLabel*, kPaneCount> m_panes{};
    std::array<QString, kPaneCount> m_texts;
    std::array<QString, kPaneCount> m_tips;
};

}  // namespace gui
