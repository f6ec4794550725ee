/*
 * Queues a run's events under m_mutex and lets one thread at a time, holding m_sendMutex, swap the
 * queue out and call the listener without m_mutex, so other threads keep posting while delivery
 * runs. Finds sit in their own vector and appear in the event queue only as Finds counts, which
 * Send turns back into spans.
 */
#include "run/event_strand.h"

EventStrand::EventStrand(RunListener* listener, std::function<RunCounts()> counts)
    : m_listener(listener), m_counts(std::move(counts)) {}

void EventStrand::Post(Event event) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts are read as they are delivered: one notice stands for any number in a row.
    if (std::holds_alternative<Counts>(event) && !m_queue.empty() &&
        std::holds_alternative<Counts>(m_queue.back()))
        return;
    // Only Counts right after Counts is merged: Counts, Done, Counts stays three events.
    m_queue.push_back(std::move(event));
    m_queued.store(m_queue.size());
}

void EventStrand::Post(Find find) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finds.push_back(std::move(find));
    if (!m_queue.empty())
        if (Finds* run = std::get_if<Finds>(&m_queue.back())) {
            // Consecutive finds join the last Finds event: three finds in a row queue one Finds{3}
            // and three entries in m_finds.
            ++run->count;
            return;
        }
    m_queue.push_back(Finds{1});
    m_queued.store(m_queue.size());
}

void EventStrand::PostWorkers(int delta) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The total changes under the lock that orders the queue, so each Workers event carries the
    // count as of its place.
    m_running += delta;
    m_queue.push_back(Workers{m_running});
    m_queued.store(m_queue.size());
}

void EventStrand::Deliver() {
    // Nothing queued: what this thread queued (under the lock, before it looks) was taken, under
    // the lock, by a thread that delivers it.
    if (m_queued.load() == 0) return;
    std::lock_guard<std::mutex> sending(m_sendMutex);
    // One batch only: events queued during this send are left for a later Deliver or DeliverAll.
    if (TakeQueue()) SendTaken();
}

void EventStrand::DeliverAll() {
    std::lock_guard<std::mutex> sending(m_sendMutex);
    while (TakeQueue()) SendTaken();
}

bool EventStrand::TakeQueue() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Swapping keeps both pairs' capacity; the send vectors, cleared by SendTaken, become the next
    // queue.
    m_sending.swap(m_queue);
    m_sendingFinds.swap(m_finds);
    m_queued.store(0);
    return !m_sending.empty();
}

void EventStrand::SendTaken() {
    size_t nextFind = 0;
    for (const Event& event : m_sending) Send(event, nextFind);
    m_sending.clear();
    m_sendingFinds.clear();
}

void EventStrand::Send(const Event& event, size_t& nextFind) const {
    if (!m_listener) return;
    RunListener& l = *m_listener;
    std::visit(
        [&](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, Workers>)
                l.WorkersChanged(e.running);
            else if constexpr (std::is_same_v<T, Started>)
                l.JobStarted(e.job);
            else if constexpr (std::is_same_v<T, Done>)
                l.JobDone(e.job);
            else if constexpr (std::is_same_v<T, Finds>) {
                // nextFind walks m_sendingFinds in step with the Finds events, in the order
                // Post(Find) appended them.
                l.Found(std::span<const Find>(m_sendingFinds).subspan(nextFind, e.count));
                nextFind += e.count;
            } else if constexpr (std::is_same_v<T, BackOffNotice>)
                l.BackedOff(e);
            else if constexpr (std::is_same_v<T, OutputFailure>)
                l.OutputFailed(e.place);
            else if constexpr (std::is_same_v<T, Counts>)
                l.CountsChanged(m_counts());
            else
                l.RunEnded(e);
        },
        event);
}
