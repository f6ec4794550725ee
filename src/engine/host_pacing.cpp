#include "engine/host_pacing.h"

#include <algorithm>

#include "engine/url_resolve.h"

uint64_t HostKeyOf(std::string_view url) {
    const std::optional<UrlLocation> location = LocationOf(url);
    if (!location || location->host.empty()) return 0;
    // FNV-1a: stable from run to run, and a collision only makes two hosts share their pacing.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : location->host) hash = (hash ^ c) * 1099511628211ull;
    return hash == 0 ? 1 : hash;
}

void HostPacing::Reset(const HostPacingRules& rules) {
    m_rules = rules;
    m_hosts.clear();
    m_forgetAt = 1024;
}

bool HostPacing::Ready(uint64_t host, Clock::time_point now) const {
    if (!On() || host == 0) return true;
    const auto it = m_hosts.find(host);
    return it == m_hosts.end() ||
           (it->second.inFlight < m_rules.maxInFlight && now >= it->second.nextStart);
}

std::optional<HostPacing::Clock::time_point> HostPacing::ReadyAt(uint64_t host) const {
    const auto it = m_hosts.find(host);
    if (!On() || host == 0 || it == m_hosts.end()) return Clock::time_point{};
    if (it->second.inFlight >= m_rules.maxInFlight) return std::nullopt;
    return it->second.nextStart;
}

void HostPacing::Sent(uint64_t host, Clock::time_point now, Clock::duration gap) {
    if (!On() || host == 0) return;
    const auto it = m_hosts.find(host);
    if (it != m_hosts.end()) it->second.nextStart = std::max(it->second.nextStart, now + gap);
}

HostPacing::Clock::duration HostPacing::Begin(uint64_t host, Clock::time_point now,
                                               double spread) {
    if (!On() || host == 0) return Clock::duration::zero();
    if (m_hosts.size() >= m_forgetAt) ForgetIdle(now);
    Host& h = m_hosts[host];
    const double factor = 1.0 - m_rules.jitter + 2.0 * m_rules.jitter * spread;
    const auto gap = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(
        static_cast<double>(m_rules.interval.count()) * factor));
    h.nextStart = now + gap;
    ++h.inFlight;
    return gap;
}

void HostPacing::End(uint64_t host) {
    const auto it = m_hosts.find(host);
    if (it != m_hosts.end() && it->second.inFlight > 0) --it->second.inFlight;
}

// Amortised: the table is swept when it has doubled since the last sweep left it.
void HostPacing::ForgetIdle(Clock::time_point now) {
    std::erase_if(m_hosts, [now](const auto& entry) {
        return entry.second.inFlight == 0 && entry.second.nextStart <= now;
    });
    m_forgetAt = std::max<size_t>(1024, m_hosts.size() * 2);
}
