/*
 * Collects a parsed page's followable links. BaseOf picks the resolution base once; PageLinks then
 * walks the tree in document order, resolving each <a> or <area> href and building its text with
 * LinkText. Append joins text pieces with single spaces and caps the total at kMaxLinkTextBytes.
 * LinkText then trims any character the cap cut in two. The walk stops once kMaxPageLinks links
 * are kept.
 */
#include "engine/page_links.h"

#include <optional>

#include "engine/url_resolve.h"

namespace {

void Append(std::string& text, std::string_view more) {
    // The separating space counts toward the cap: text of 255 bytes takes the space, reaches 256,
    // and the substr then keeps nothing of `more`.
    if (more.empty() || text.size() >= kMaxLinkTextBytes) return;
    if (!text.empty()) text += ' ';
    text.append(more.substr(0, kMaxLinkTextBytes - std::min(text.size(), kMaxLinkTextBytes)));
}

std::string LinkText(HtmlElement link) {
    std::string text;
    Append(text, link.Text());
    link.ForEachDescendant([&](HtmlElement e) {
        if (e.Is("img")) {
            Append(text, e.Attribute("alt").value_or(""));
            Append(text, e.Attribute("title").value_or(""));
        }
        return true;
    });
    Append(text, link.Attribute("alt").value_or(""));  // an <area> of an image map
    Append(text, link.Attribute("title").value_or(""));
    Append(text, link.Attribute("aria-label").value_or(""));
    // A cut may split a character: its last character goes, so the text stays UTF-8.
    if (text.size() >= kMaxLinkTextBytes) {
        // Continuation bytes (10xxxxxx) go first, then the lead byte (11xxxxxx) they followed;
        // e.g. a text ending in E4 B8 loses both bytes.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
    }
    return text;
}

std::string BaseOf(const HtmlDocument& page, std::string_view pageUrl, PageEncoding encoding) {
    const std::optional<HtmlElement> base = page.Root().FindDescendant(
        [](HtmlElement e) { return e.Is("base") && e.Attribute("href"); });
    // The page's own address is the base when there is no <base href> or when its href does not
    // resolve.
    if (!base) return std::string(pageUrl);
    return ResolveLink(pageUrl, *base->Attribute("href"), encoding).value_or(std::string(pageUrl));
}

}  // namespace

std::vector<PageLink> PageLinks(const HtmlDocument& page, std::string_view pageUrl,
                                PageEncoding encoding) {
    const std::string base = BaseOf(page, pageUrl, encoding);
    std::vector<PageLink> links;
    page.Root().ForEachDescendant([&](HtmlElement e) {
        // Returning false ends the walk, so nothing past the kMaxPageLinks-th kept link is
        // visited.
        if (links.size() >= kMaxPageLinks) return false;
        if (!e.Is("a") && !e.Is("area")) return true;
        const std::optional<std::string_view> href = e.Attribute("href");
        if (!href) return true;
        if (std::optional<std::string> url = ResolveLink(base, *href, encoding))
            links.push_back({std::move(*url), LinkText(e)});
        return true;
    });
    return links;
}
