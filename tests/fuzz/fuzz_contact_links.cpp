// The links a site crawl follows, on arbitrary pages: every link kept is bounded, and every
// contact link is on the page's site, not the page itself, not given twice, and within the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "engine/contact_links.h"
#include "engine/html_document.h"
#include "engine/page_links.h"
#include "engine/seen_urls.h"
#include "engine/site_key.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t limit = data[0] % 8;
    const std::string_view html(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string pageUrl = "http://www.a.com.cn/products/1.html";
    const HtmlDocument page(html);
    const std::vector<PageLink> links = PageLinks(page, pageUrl, PageEncoding::kUtf8);
    if (links.size() > kMaxPageLinks) std::abort();
    for (const PageLink& link : links)
        if (link.text.size() > kMaxLinkTextBytes || !VisitKey(link.url)) std::abort();

    const std::vector<ContactLink> ranked = ContactLinks(pageUrl, links, limit);
    if (ranked.size() > limit) std::abort();
    std::set<std::string> seen;
    for (const ContactLink& link : ranked) {
        if (SiteKeyOfUrl(link.url) != "a.com.cn") std::abort();
        if (link.url == pageUrl || !seen.insert(link.url).second) std::abort();
    }
    return 0;
}
