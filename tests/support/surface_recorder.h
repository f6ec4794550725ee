// A surface observer that records what the dialog shows, for tests: every text each status pane
// was given, in the order given, and every start and stop of the timer.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/control_surface.h"

class SurfaceRecorder : public SurfaceObserver {
public:
    explicit SurfaceRecorder(const ControlSurface& surface) : m_surface(surface) {}

    void ControlChanged(int /*id*/) override {}
    // The dialog sets panes under its status lock, so the text read back here is the one just
    // given, and the log of a pane is in the order of the calls.
    void PaneChanged(int pane) override;
    void RowsChanged() override {}
    void TimerChanged(bool running) override;

    std::vector<std::string> PaneLog(int pane) const;
    std::vector<bool> TimerLog() const;
    void Clear();

private:
    const ControlSurface& m_surface;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_panes[ControlSurface::kPaneCount];
    std::vector<bool> m_timer;
};
