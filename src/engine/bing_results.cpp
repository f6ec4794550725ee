// Bing's results pages: the heading link of every li.b_algo, some of them click-tracking links.
#include <cstdint>

#include "engine/results_reader.h"
#include "engine/url_resolve.h"

namespace {

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-' || c == '+') return 62;
    if (c == '_' || c == '/') return 63;
    return -1;
}

// Base64 in either alphabet, padding optional; nothing when a character is out of place.
std::optional<std::string> Base64Decoded(std::string_view text) {
    while (text.ends_with('=')) text.remove_suffix(1);
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const int value = Base64Value(c);
        if (value < 0) return std::nullopt;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        if ((count += 6) >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// The address of a bing.com/ck/a click link, carried after "a1" in its u parameter; the link
// itself, which redirects there, when it carries none.
std::optional<std::string> ResultTarget(const ParsedResultsPage& page, std::string_view href) {
    std::optional<std::string> url = page.Resolve(href);
    if (!url) return std::nullopt;
    const std::optional<UrlLocation> where = LocationOf(*url);
    if (!where || !HostOnDomain(where->host, "bing.com") || where->path != "/ck/a") return url;
    const std::optional<std::string_view> u = QueryValue(*url, "u");
    if (!u || !u->starts_with("a1")) return url;
    const std::optional<std::string> target = Base64Decoded(PercentDecode(u->substr(2)));
    if (!target || !HasWebScheme(*target)) return url;
    std::optional<std::string> unwrapped = page.ResolveUnwrapped(*target);
    return unwrapped ? unwrapped : url;
}

void AddHeadingLinks(const ParsedResultsPage& page, HtmlElement heading, LinkList& links) {
    heading.ForEachDescendant([&](HtmlElement e) {
        if (const auto href = e.Is("a") ? e.Attribute("href") : std::nullopt)
            links.Add(ResultTarget(page, *href));
        return true;
    });
}

TodaysMarkup ReadBingMarkup(const ParsedResultsPage& page) {
    TodaysMarkup today;
    LinkList links;
    page.Root().ForEachDescendant([&](HtmlElement e) {
        if (!e.Is("li") || !e.HasClass("b_algo")) return true;
        today.found = true;
        e.ForEachDescendant([&](HtmlElement inner) {
            if (!inner.Is("h2")) return true;
            AddHeadingLinks(page, inner, links);
            return false;
        });
        return false;
    });
    today.links = links.Take();
    return today;
}

bool NoResultsBlock(const ParsedResultsPage& page) {
    return page.Root().FindDescendant([](HtmlElement e) { return e.HasClass("b_no"); }).has_value();
}

constexpr PageMarker kNoResultsMarkers[] = {
    {"b_no", {}, NoResultsBlock},
};

}  // namespace

ResultsPageReading ReadBingResults(const ResultsPage& page) {
    return ReadResultsPage(page,
                           {.readToday = ReadBingMarkup, .noResultsMarkers = kNoResultsMarkers});
}
