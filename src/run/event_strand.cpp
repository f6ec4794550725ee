#include "run/event_strand.h"

EventStrand::EventStrand(RunListener* listener, std::function<RunCounts()> counts)
    : m_listener(listener), m_counts(std::move(counts)) {}

void EventStrand::Post(Event event) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts are read as they are delivered: one notice stands for any number in a row.
    if (std::holds_alternative<Counts>(event) && !m_queue.empty() &&
        std::holds_alternative<Counts>(m_queue.back()))
        return;
    m_queue.push_back(std::move(event));
}

void EventStrand::Post(Find find) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finds.push_back(std::move(find));
    m_queuedFinds.store(m_finds.size());
    if (!m_queue.empty())
        if (Finds* run = std::get_if<Finds>(&m_queue.back())) {
            ++run->count;
            return;
        }
    m_queue.push_back(Finds{1});
}

void EventStrand::PostWorkers(int delta) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running += delta;
    m_queue.push_back(Workers{m_running});
}

void EventStrand::Deliver() {
    // The thread delivering will take what this one queued: it clears the flag only under the
    // lock, on finding the queue empty, and this thread queued under the lock before it looks.
    if (m_delivering.load() && m_queuedFinds.load() < kMaxQueuedFinds) return;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_taken.wait(lock, [this] { return !m_delivering || m_finds.size() < kMaxQueuedFinds; });
        if (m_delivering || m_queue.empty()) return;
        m_delivering = true;
        TakeQueue();
    }
    for (bool taken = true; taken;) {
        m_taken.notify_all();
        SendTaken();
        std::lock_guard<std::mutex> lock(m_mutex);
        TakeQueue();
        taken = !m_sending.empty();
        // From here on another thread may deliver, and the vectors taken are its own.
        if (!taken) m_delivering = false;
    }
    m_taken.notify_all();
}

void EventStrand::TakeQueue() {
    m_sending.swap(m_queue);
    m_sendingFinds.swap(m_finds);
    m_queuedFinds.store(0);
}

void EventStrand::SendTaken() {
    size_t nextFind = 0;
    for (const Event& event : m_sending) Send(event, nextFind);
    // Emptied outside the lock: the finds' texts are freed while other threads queue more.
    m_sending.clear();
    m_sendingFinds.clear();
}

void EventStrand::DeliverAll() {
    Deliver();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_taken.wait(lock, [this] { return !m_delivering && m_queue.empty(); });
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
