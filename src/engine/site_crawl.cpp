/*
 * Keeps the queue of one site's crawl. Offer files each new contact link under the hash of its
 * VisitKey and skips repeats. Take hands out the waiting link of lowest kind, the earliest offered
 * on ties, while pages are left. The constructor spends one page on the linked page, so pages of 6
 * lets Take return five links, plus one for each GiveBack.
 */
#include "engine/site_crawl.h"

#include <algorithm>
#include <utility>

#include "engine/hash_set64.h"
#include "engine/seen_urls.h"

SiteCrawl::SiteCrawl(int pages, uint64_t siteKey, std::shared_ptr<const FindOrigin> findOrigin)
    : site(siteKey), origin(std::move(findOrigin)), m_pagesLeft(pages - 1) {}

void SiteCrawl::Offer(const std::vector<ContactLink>& links) {
    // Bounded by the pages of the crawl: at most kMaxContactLinks from each of at most
    // kMaxSitePages pages, so a linear search is enough.
    for (const ContactLink& link : links) {
        const std::optional<std::string> key = VisitKey(link.url);
        // A URL that VisitKey rejects is never queued or remembered.
        if (!key) continue;
        const uint64_t hash = Hash64(*key);
        if (std::find(m_offered.begin(), m_offered.end(), hash) != m_offered.end()) continue;
        m_offered.push_back(hash);
        m_waiting.push_back({link.url, link.kind, m_offers++});
    }
}

std::optional<std::string> SiteCrawl::Take() {
    if (m_pagesLeft <= 0 || m_waiting.empty()) return std::nullopt;
    const auto best = std::min_element(
        m_waiting.begin(), m_waiting.end(), [](const Candidate& a, const Candidate& b) {
            return a.kind != b.kind ? a.kind < b.kind : a.order < b.order;
        });
    std::string url = std::move(best->url);
    m_waiting.erase(best);
    --m_pagesLeft;
    return url;
}
