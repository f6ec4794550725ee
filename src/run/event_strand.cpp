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
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_delivering || m_queue.empty()) return;
        m_delivering = true;
    }
    while (SendQueued()) {
    }
}

bool EventStrand::SendQueued() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sending.swap(m_queue);
        m_sendingFinds.swap(m_finds);
        if (m_sending.empty()) {
            m_delivering = false;
            m_idle.notify_all();
            return false;
        }
    }
    size_t nextFind = 0;
    for (const Event& event : m_sending) Send(event, nextFind);
    // Emptied outside the lock: the finds' texts are freed while other threads queue more.
    m_sending.clear();
    m_sendingFinds.clear();
    return true;
}

void EventStrand::DeliverAll() {
    Deliver();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_delivering && m_queue.empty(); });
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
