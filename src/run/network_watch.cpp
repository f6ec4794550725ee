#include "run/network_watch.h"

NetworkWatch::Step NetworkWatch::See(const SearchJob& page, PageOutcome outcome,
                                     NetworkFault fault) {
    Step step;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_read) return step;
    if (outcome == PageOutcome::kFailed && fault != NetworkFault::kNone) {
        step.hold = true;
        m_held.push_back(page);
        if (++m_inRow >= kNetworkDownAfter && m_down == NetworkFault::kNone) {
            m_down = fault;
            step.stop = fault;
        }
        return step;
    }
    m_inRow = 0;
    m_read = outcome == PageOutcome::kRead;
    // Once the run is stopping, what it held stays unfinished whatever comes back late.
    if (m_down == NetworkFault::kNone) step.finish = std::move(m_held);
    m_held.clear();
    return step;
}

NetworkFault NetworkWatch::Down() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_down;
}
