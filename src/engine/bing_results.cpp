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

bool HoldsHeading(HtmlElement e) {
    return e.FindDescendant([](HtmlElement inner) { return inner.Is("h2"); }).has_value();
}

// The heading link of one result: the links inside its first <h2>, or the link around that <h2>
// (the b_algoheader layout). Links before the heading that hold none, such as the site's icon
// and name above it, are passed over.
void AddHeadingLinks(const ParsedResultsPage& page, HtmlElement result, LinkList& links) {
    bool done = false;
    result.ForEachDescendant([&](HtmlElement e) {
        if (done) return false;
        if (e.Is("a")) {
            if (!HoldsHeading(e)) return false;
            const std::optional<std::string_view> href = e.Attribute("href");
            if (!href) return true;
            links.Add(ResultTarget(page, *href));
            done = true;
            return false;
        }
        if (!e.Is("h2")) return true;
        e.ForEachDescendant([&](HtmlElement inner) {
            if (const auto href = inner.Is("a") ? inner.Attribute("href") : std::nullopt)
                links.Add(ResultTarget(page, *href));
            return true;
        });
        done = true;
        return false;
    });
}

TodaysMarkup ReadBingMarkup(const ParsedResultsPage& page) {
    TodaysMarkup today;
    LinkList links;
    page.Root().ForEachDescendant([&](HtmlElement e) {
        if (!e.Is("li") || !e.HasClass("b_algo")) return true;
        today.found = true;
        AddHeadingLinks(page, e, links);
        return false;
    });
    today.links = links.Take();
    return today;
}

bool NoResultsBlock(const ParsedResultsPage& page) {
    return page.Root().FindDescendant([](HtmlElement e) { return e.HasClass("b_no"); }).has_value();
}

bool IsChallengeElement(HtmlElement e) {
    if (e.Attribute("id") == std::string_view("turnstile-widget") || e.HasClass("turnstile-widget"))
        return true;
    if (!e.Is("form")) return false;
    std::string_view action = e.Attribute("action").value_or("");
    action = action.substr(0, action.find_first_of("?#"));
    return action.ends_with("/challenge/verify");
}

// The challenge Bing shows instead of results. Its title is the query's and its scripts name
// b_results, so only its elements tell it apart from a results page.
bool TurnstileChallenge(const ParsedResultsPage& page) {
    const auto isResultsList = [](HtmlElement e) {
        return e.Attribute("id") == std::string_view("b_results");
    };
    const HtmlElement root = page.Root();
    return !root.FindDescendant(isResultsList) && root.FindDescendant(IsChallengeElement);
}

constexpr PageMarker kBlockMarkers[] = {
    {"turnstile challenge", {}, TurnstileChallenge, BlockKind::kTurnstile},
};

constexpr PageMarker kNoResultsMarkers[] = {
    {"b_no", {}, NoResultsBlock},
};

}  // namespace

ResultsPageReading ReadBingResults(const ResultsPage& page) {
    return ReadResultsPage(page, {.readToday = ReadBingMarkup,
                                  .blockMarkers = kBlockMarkers,
                                  .noResultsMarkers = kNoResultsMarkers});
}
