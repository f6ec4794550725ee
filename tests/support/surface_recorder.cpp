/*
 * Appends each pane text and each timer change to logs under one mutex and hands out copies, so a
 * test reads a snapshot while the dialog keeps calling.
 */
#include "support/surface_recorder.h"

void SurfaceRecorder::PaneChanged(int pane, const CString& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Panes outside 0 to kPaneCount-1 are dropped, and PaneLog returns an empty log for them.
    if (pane >= 0 && pane < ControlSurface::kPaneCount) m_panes[pane].push_back(text.str());
}

void SurfaceRecorder::TimerChanged(bool running) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timer.push_back(running);
}

std::vector<std::string> SurfaceRecorder::PaneLog(int pane) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return (pane >= 0 && pane < ControlSurface::kPaneCount) ? m_panes[pane]
                                                            : std::vector<std::string>();
}

std::vector<bool> SurfaceRecorder::TimerLog() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_timer;
}

void SurfaceRecorder::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& log : m_panes) log.clear();
    m_timer.clear();
}
