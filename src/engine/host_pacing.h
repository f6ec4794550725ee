// How often one host of the web is asked for a page: at most `maxInFlight` requests to it at once
// and at least an interval, give or take its jitter, between the starts of two of them. Small
// sites a run links to are not hammered, whatever the number of workers.
//
// Not locked: the scheduler holds its own lock around every call. Hosts are kept by a 64-bit key
// of their name, and a host with nothing in flight whose interval has passed is forgotten, so
// the table holds only the hosts of the last moments, however many the run meets.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

// The least time between two requests to one host unless set otherwise, and its bounds.
inline constexpr int kDefaultSiteIntervalMs = 500;
inline constexpr int kMaxSiteIntervalMs = 60'000;
inline constexpr int kMaxRequestsInFlightPerHost = 2;

struct HostPacingRules {
    // 0 turns the pacing of hosts off altogether: no interval and no bound on requests in flight.
    std::chrono::milliseconds interval{0};
    double jitter = 0.25;
    int maxInFlight = kMaxRequestsInFlightPerHost;

    bool On() const { return interval.count() > 0; }
};

// The key of the host `url` names (lower case, port left out); 0 for a URL without one, which is
// never paced.
uint64_t HostKeyOf(std::string_view url);

class HostPacing {
public:
    using Clock = std::chrono::steady_clock;

    void Reset(const HostPacingRules& rules);
    bool On() const { return m_rules.On(); }

    // Whether a request to the host may start now.
    bool Ready(uint64_t host, Clock::time_point now) const;
    // When the host may be asked again by its interval; nothing while it waits for a request in
    // flight to end instead.
    std::optional<Clock::time_point> ReadyAt(uint64_t host) const;
    // A request to the host starts now; `spread` in [0, 1) places its gap within the jitter.
    // Returns the interval it set.
    Clock::duration Begin(uint64_t host, Clock::time_point now, double spread);
    // The request Begin counted for the host leaves now, later than it began (its connection took
    // its time): the next may start no sooner than the interval after this moment, so that a
    // request delayed more than the next is not followed too closely. `gap` is the interval Begin
    // gave it.
    void Sent(uint64_t host, Clock::time_point now, Clock::duration gap);
    // A request Begin counted has ended.
    void End(uint64_t host);

    size_t HostsKept() const { return m_hosts.size(); }

private:
    struct Host {
        Clock::time_point nextStart{};
        int inFlight = 0;
    };

    void ForgetIdle(Clock::time_point now);

    HostPacingRules m_rules;
    std::unordered_map<uint64_t, Host> m_hosts;
    size_t m_forgetAt = 1024;  // the table's size at which idle hosts are forgotten next
};
