// The robots.txt rules of the hosts a run is crawling, bounded in hosts and bytes.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/robots_rules.h"

// Least recently used rules go first when either bound would be passed. A site's crawl is short
// (a few pages, each site crawled once per run), so a host whose rules were let go is not
// normally asked for again. Not thread-safe: the caller holds the run's lock; the rules handed
// out stay valid after they leave the cache.
class RobotsCache {
public:
    static constexpr size_t kDefaultHosts = 4096;
    static constexpr size_t kDefaultBytes = 8 * 1024 * 1024;

    explicit RobotsCache(size_t maxHosts = kDefaultHosts, size_t maxBytes = kDefaultBytes);

    // The rules of `host` (as the key was given to Put: "scheme://host:port" is a good one), and
    // marks them as just used; null when not held.
    std::shared_ptr<const RobotsRules> Find(std::string_view host);
    // Holds `rules` for `host`, replacing any it had. Rules larger than the byte bound on their
    // own are still handed back to their caller, but not kept.
    std::shared_ptr<const RobotsRules> Put(const std::string& host, RobotsRules rules);

    size_t Hosts() const { return m_byHost.size(); }
    size_t Bytes() const { return m_bytes; }

private:
    struct Entry {
        std::string host;
        std::shared_ptr<const RobotsRules> rules;
        size_t bytes = 0;
    };
    void Drop(std::list<Entry>::iterator it);

    size_t m_maxHosts;
    size_t m_maxBytes;
    size_t m_bytes = 0;
    std::list<Entry> m_recent;  // most recently used first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> m_byHost;
};
