/*
 * Holds rules per host key in a use-ordered list plus a map from key to node. Find moves a hit to
 * the front, Put evicts from the back until both bounds fit, and Drop removes an entry from the
 * map, the list and the byte total together.
 */
#include "engine/robots_cache.h"

#include <utility>

RobotsCache::RobotsCache(size_t maxHosts, size_t maxBytes)
    : m_maxHosts(maxHosts ? maxHosts : 1), m_maxBytes(maxBytes) {}

std::shared_ptr<const RobotsRules> RobotsCache::Find(std::string_view host) {
    const auto found = m_byHost.find(host);
    if (found == m_byHost.end()) return nullptr;
    m_recent.splice(m_recent.begin(), m_recent, found->second);
    return found->second->rules;
}

std::shared_ptr<const RobotsRules> RobotsCache::Put(const std::string& host, RobotsRules rules) {
    if (const auto found = m_byHost.find(host); found != m_byHost.end()) Drop(found->second);
    // The key's own bytes count too, so that a flood of long host names is bounded as well.
    const size_t bytes = rules.Bytes() + host.size() + sizeof(Entry);
    auto shared = std::make_shared<const RobotsRules>(std::move(rules));
    if (bytes > m_maxBytes) return shared;
    while (!m_recent.empty() && (m_byHost.size() >= m_maxHosts || m_bytes + bytes > m_maxBytes))
        Drop(std::prev(m_recent.end()));
    m_recent.push_front(Entry{host, shared, bytes});
    // The map key views the host string stored in the list node, so it stays valid until Drop
    // erases that node.
    m_byHost.emplace(m_recent.front().host, m_recent.begin());
    m_bytes += bytes;
    return shared;
}

void RobotsCache::Drop(std::list<Entry>::iterator it) {
    m_bytes -= it->bytes;
    m_byHost.erase(it->host);
    m_recent.erase(it);
}
