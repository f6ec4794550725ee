// What the console takes from the control surface as it changes: every new result row and every
// text of status pane 0, as the notices carry them, queued on the thread that made the change and
// printed by the main loop, so that a worker never waits for a console.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/control_surface.h"

class ConsoleObserver : public SurfaceObserver {
public:
    void ControlChanged(int /*id*/) override {}
    void PaneChanged(int pane, const CString& text) override;
    // Every find is printed as its notice carries it.
    void RowAppended(const ResultRow& row) override;
    void RowsCleared() override {}
    void TimerChanged(bool /*running*/) override {}

    struct Batch {
        std::vector<ResultRow> rows;
        std::vector<CString> paneTexts;  // texts of pane 0, in the order they were set
    };
    // Waits until something is queued or the timeout passes, then takes everything queued.
    Batch Take(std::chrono::milliseconds timeout);

private:
    std::mutex m_mutex;
    std::condition_variable m_queued;
    Batch m_batch;
};
