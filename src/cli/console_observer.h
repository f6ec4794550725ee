// What the console takes from the control surface as it changes: every new result row and every
// text of status pane 0, queued on the thread that made the change and printed by the main loop,
// so that a worker never waits for a console.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/control_surface.h"

class ConsoleObserver : public SurfaceObserver {
public:
    explicit ConsoleObserver(const ControlSurface& surface) : m_surface(surface) {}

    void ControlChanged(int /*id*/) override {}
    // The dialog sets panes under its status lock, so the text read back is the one just set.
    void PaneChanged(int pane) override;
    // Rows are added and the list emptied under the dialog's list lock, and this runs inside it:
    // taking the new rows here loses none, also when the list is emptied at its row limit.
    void RowsChanged() override;
    void TimerChanged(bool /*running*/) override {}

    struct Batch {
        std::vector<ResultRow> rows;
        std::vector<CString> paneTexts;  // texts of pane 0, in the order they were set
    };
    // Waits until something is queued or the timeout passes, then takes everything queued.
    Batch Take(std::chrono::milliseconds timeout);

private:
    const ControlSurface& m_surface;
    RowCursor m_cursor;  // read and advanced under the dialog's list lock only
    std::mutex m_mutex;
    std::condition_variable m_queued;
    Batch m_batch;
};
