// Google's results pages: links around a result heading, some of them through /url?q=.
#include "engine/link_parse.h"
#include "engine/results_reader.h"
#include "engine/url_resolve.h"

namespace {

bool IsHeading(HtmlElement e) {
    return e.Is("h3") || (e.Attribute("role") == std::string_view("heading") &&
                          e.Attribute("aria-level") == std::string_view("3"));
}

// google.com, www.google.com.hk and the like, or the host the page came from.
bool IsSearchHost(std::string_view host, const ParsedResultsPage& page) {
    const std::optional<UrlLocation> own = LocationOf(page.Page().finalUrl);
    if (own && host == own->host) return true;
    if (host.starts_with("www.")) host.remove_prefix(4);
    if (!host.starts_with("google.") || host.size() == 7) return false;
    return host.find_first_not_of("abcdefghijklmnopqrstuvwxyz.", 7) == std::string_view::npos;
}

// Searches, cached copies and translations the engine serves itself.
bool IsGoogleOwnPage(const ParsedResultsPage& page, std::string_view url) {
    const std::optional<UrlLocation> where = LocationOf(url);
    if (!where) return true;
    const std::string_view host = where->host;
    if (IsSearchHost(host, page) && (where->path == "/search" || where->path == "/url"))
        return true;
    if (HostOnDomain(host, "googleusercontent.com") &&
        (host.starts_with("webcache.") || host.starts_with("translate.")))
        return true;
    return host.starts_with("translate.") && IsSearchHost(host.substr(10), page) &&
           where->path.starts_with("/translate");
}

// The address a result link leads to: the target of a /url?q= link, or the link itself.
std::optional<std::string> ResultTarget(const ParsedResultsPage& page, std::string_view href) {
    std::optional<std::string> url = page.Resolve(href);
    if (!url) return std::nullopt;
    const std::optional<UrlLocation> where = LocationOf(*url);
    if (!where || where->path != "/url" || !IsSearchHost(where->host, page)) return url;
    std::optional<std::string_view> target = QueryValue(*url, "q");
    if (!target || target->empty()) target = QueryValue(*url, "url");
    if (!target || target->empty()) return url;
    return page.ResolveUnwrapped(PercentDecode(*target));
}

TodaysMarkup ReadGoogleMarkup(const ParsedResultsPage& page) {
    const auto isResult = [](HtmlElement e) {
        return e.Is("a") && e.Attribute("href") && e.FindDescendant(IsHeading);
    };
    return ReadBlocks(page.Root(), isResult, [&page](HtmlElement a) {
        std::optional<std::string> link = ResultTarget(page, *a.Attribute("href"));
        return link && IsGoogleOwnPage(page, *link) ? std::nullopt : link;
    });
}

void ReadGoogleOlder(const ResultsPage& page, CStringArray& links) {
    ParseGoogleLinks(*page.text, links);
}

bool CaptchaForm(const ParsedResultsPage& page) {
    return page.Root()
        .FindDescendant(
            [](HtmlElement e) { return e.Attribute("id") == std::string_view("captcha-form"); })
        .has_value();
}

bool ScriptShell(const ParsedResultsPage& page) {
    return page.Holds("/httpservice/retry/enablejs") || page.Holds("emsg=SG_REL");
}

constexpr PageMarker kBlockMarkers[] = {
    {"captcha-form", {}, CaptchaForm},
    {"g-recaptcha", "g-recaptcha"},
    {"unusual traffic", "unusual traffic"},
};

constexpr PageMarker kNoResultsMarkers[] = {
    {"did not match any documents", "did not match any documents"},
    {"google found nothing", "找不到和您查询的"},
};

}  // namespace

ResultsPageReading ReadGoogleResults(const ResultsPage& page) {
    return ReadResultsPage(page, {.readToday = ReadGoogleMarkup,
                                  .readOlder = ReadGoogleOlder,
                                  .blockMarkers = kBlockMarkers,
                                  .noResultsMarkers = kNoResultsMarkers,
                                  .scriptShell = ScriptShell});
}
