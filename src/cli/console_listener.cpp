/*
 * Gathers a run's notices, arriving on worker threads, into one Batch under a mutex. The main
 * loop's Take waits on the condition variable and takes the whole batch at once. Finds, messages
 * and the end summary wake a waiting Take; a job note only replaces the last one and is picked up
 * with the next batch or after the timeout.
 */
#include "cli/console_listener.h"

#include "engine/run_report.h"
#include "io/file_outcomes.h"
#include "text/code_page.h"

// The waiter is notified after the lock is released, so it can take the lock at once.
void ConsoleListener::Message(std::string text) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_batch.messages.push_back(std::move(text));
    }
    m_queued.notify_one();
}

void ConsoleListener::RunStarted(const std::vector<int>&) {
    Message("运行中...");
}

void ConsoleListener::JobStarted(const JobNote& job) {
    // Only results pages are kept. Each one overwrites the previous one without a wake-up, so the
    // batch holds the latest.
    if (job.kind != JobKind::kResultsPage) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_batch.job = job;
}

void ConsoleListener::Found(std::span<const Find> finds) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_batch.finds.insert(m_batch.finds.end(), finds.begin(), finds.end());
    }
    m_queued.notify_one();
}

void ConsoleListener::BackedOff(const BackOffNotice& notice) {
    Message(Utf8(BackOffText(notice)));
}

void ConsoleListener::OutputFailed(const std::string& place) {
    Message(Utf8(WriteFailureText(CString())) + place);
}

void ConsoleListener::RunEnded(const RunSummary& summary) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_batch.end = summary;
    }
    m_queued.notify_one();
}

ConsoleListener::Batch ConsoleListener::Take(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate ignores job, so a job note alone lets Take return only when the timeout
    // passes.
    m_queued.wait_for(lock, timeout, [this] {
        return !m_batch.finds.empty() || !m_batch.messages.empty() || m_batch.end;
    });
    Batch taken;
    // Swapping with a fresh Batch leaves m_batch empty for the next notices.
    std::swap(taken, m_batch);
    return taken;
}
