/*
 * Queues result rows and the texts of status pane 0 from the threads that change the surface,
 * until the main loop takes them all at once.
 */
#include "cli/console_observer.h"

void ConsoleObserver::PaneChanged(int pane, const CString& text) {
    // Texts of every other pane are dropped without a wake-up.
    if (pane != 0) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_batch.paneTexts.push_back(text);
    }
    m_queued.notify_one();
}

void ConsoleObserver::RowAppended(const ResultRow& row) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_batch.rows.push_back(row);
    }
    m_queued.notify_one();
}

ConsoleObserver::Batch ConsoleObserver::Take(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Returns an empty batch when nothing arrived before the timeout.
    m_queued.wait_for(lock, timeout,
                      [this] { return !m_batch.rows.empty() || !m_batch.paneTexts.empty(); });
    Batch taken;
    std::swap(taken, m_batch);
    return taken;
}
