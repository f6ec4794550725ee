#include "cli/console_observer.h"

void ConsoleObserver::PaneChanged(int pane) {
    if (pane != 0) return;
    CString text = m_surface.GetPane(0);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_batch.paneTexts.push_back(std::move(text));
    }
    m_queued.notify_one();
}

void ConsoleObserver::RowsChanged() {
    RowDelta delta = m_surface.TakeRows(m_cursor);
    if (delta.rows.empty()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (ResultRow& row : delta.rows) m_batch.rows.push_back(std::move(row));
    }
    m_queued.notify_one();
}

ConsoleObserver::Batch ConsoleObserver::Take(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_queued.wait_for(lock, timeout,
                      [this] { return !m_batch.rows.empty() || !m_batch.paneTexts.empty(); });
    Batch taken;
    std::swap(taken, m_batch);
    return taken;
}
