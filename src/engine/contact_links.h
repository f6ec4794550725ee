// Which links of a page a site crawl follows to find the site's addresses, best first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/contact_terms.h"
#include "engine/page_links.h"

struct ContactLink {
    std::string url;
    ContactKind kind;
};

// No site needs more: the crawl's own limit of pages per site is at most 50.
constexpr size_t kMaxContactLinks = 50;

// The links of the page at `pageUrl` that lead to pages of the same site (see SiteKey) looking
// like its contact pages, at most `limit` (and kMaxContactLinks) of them, best first: contact
// pages, then pages about the company, then the site's home page when `pageUrl` is not it, then
// its people and jobs. Within a kind, a link whose text is just the term ("联系我们") comes before
// one whose text holds it, a text before a URL alone, a link both name before either, and
// otherwise the page's order. Links that name the page itself, a page already taken (scheme and
// fragment aside) or a file that is no page (images, documents, archives) are left out.
std::vector<ContactLink> ContactLinks(std::string_view pageUrl, const std::vector<PageLink>& links,
                                      size_t limit);
