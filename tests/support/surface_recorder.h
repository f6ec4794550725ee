// A surface observer that records what the dialog shows, for tests: every text each status pane
// was given, in the order given, and every start and stop of the timer.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/control_surface.h"

class SurfaceRecorder : public SurfaceObserver {
public:
    void ControlChanged(int /*id*/) override {}
    // The dialog sets panes under its status lock, so the log of a pane is in the order of the
    // calls.
    void PaneChanged(int pane, const CString& text) override;
    void RowsAppended(std::span<const RowTexts> /*rows*/) override {}
    void RowsCleared() override {}
    void TimerChanged(bool running) override;

    std::vector<std::string> PaneLog(int pane) const;
    std::vector<bool> TimerLog() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_panes[ControlSurface::kPaneCount];
    std::vector<bool> m_timer;
};
