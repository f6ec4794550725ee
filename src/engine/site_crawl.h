// The crawl of one site a result led to: the linked page first, then, one at a time, the best of
// the contact links its pages gave so far, until the site's pages are used up.
//
// One page at a time keeps the order best first over every page of the crawl (a home page found
// on the linked page may link to the contact page that ranks above anything the linked page
// had), and keeps a small site from seeing more than one of our requests at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/contact_links.h"
#include "engine/find_origin.h"

// Pages of one site a crawl fetches unless set otherwise, the linked page included, and the
// bounds of the setting.
inline constexpr int kDefaultSitePages = 6;
inline constexpr int kMinSitePages = 1;
inline constexpr int kMaxSitePages = 50;

// Not locked: the scheduler holds its own lock around every call.
class SiteCrawl {
public:
    // `pages`: the pages the crawl may fetch, the linked page included. `site`: the hash of the
    // site's key when the link named it, 0 when it is known only once the linked page arrived
    // (a link through the engine's own forwarding address).
    SiteCrawl(int pages, uint64_t site, std::shared_ptr<const FindOrigin> origin);

    // The links a page of the crawl ranked, best first; those offered before are left out.
    void Offer(const std::vector<ContactLink>& links);
    // The best link offered and not taken yet, while the crawl may fetch another page; the link
    // counts as one of its pages.
    std::optional<std::string> Take();
    // A page taken was not fetched after all (robots.txt refused it, or it had been fetched
    // already): the crawl may fetch another in its place.
    void GiveBack() { ++m_pagesLeft; }

    uint64_t site = 0;
    // What the finds of the crawl's own pages (not the linked page) were found through.
    std::shared_ptr<const FindOrigin> origin;

private:
    struct Candidate {
        std::string url;
        ContactKind kind;
        uint64_t order;  // when it was offered, for ties of kind
    };

    int m_pagesLeft;
    uint64_t m_offers = 0;
    std::vector<Candidate> m_waiting;
    std::vector<uint64_t> m_offered;  // VisitKey hashes of every link offered
};
