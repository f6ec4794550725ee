// Baidu's results pages: numbered result blocks in #content_left.
#include <nlohmann/json.hpp>

#include "engine/link_parse.h"
#include "engine/results_reader.h"
#include "engine/url_resolve.h"

namespace {

bool IsNumber(std::string_view text) {
    // Digits only. An empty id is not a number.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsResultBlock(HtmlElement e) {
    // A result block is a div whose id is all digits and that has one of the three result classes.
    if (!e.Is("div")) return false;
    const std::optional<std::string_view> id = e.Attribute("id");
    return id && IsNumber(*id) &&
           (e.HasClass("c-container") || e.HasClass("result") || e.HasClass("result-op"));
}

// Path /s is a search only on the search hosts: elsewhere on baidu.com it is content, such as
// the articles of baijiahao.baidu.com/s?id=.
bool IsSearchAt(const UrlLocation& where) {
    return where.path == "/s" && (where.host == "www.baidu.com" || where.host == "m.baidu.com" ||
                                  where.host == "wap.baidu.com");
}

bool IsBaiduSearch(std::string_view url) {
    const std::optional<UrlLocation> where = LocationOf(url);
    return where && IsSearchAt(*where);
}

// The engine's own pages: searches, vertical searches, cached copies.
bool IsBaiduOwnPage(std::string_view url) {
    const std::optional<UrlLocation> where = LocationOf(url);
    // A URL that cannot be located counts as Baidu's own page, so its link is dropped.
    if (!where) return true;
    // Any host under baiducontent.com counts, whatever its path.
    if (HostOnDomain(where->host, "baiducontent.com")) return true;
    if (!HostOnDomain(where->host, "baidu.com")) return false;
    // Searches, /sf/ paths, cache. hosts, and any host or path containing "snapshot".
    return IsSearchAt(*where) || where->path.starts_with("/sf/") ||
           where->host.starts_with("cache.") || where->host.find("snapshot") != std::string::npos ||
           where->path.find("snapshot") != std::string::npos;
}

// The "url" of the block's data-tools JSON; nothing when that is no JSON object with a text url.
std::optional<std::string> ToolsUrl(HtmlElement block) {
    // The block's own data-tools comes first, then the first descendant that has one.
    std::optional<std::string_view> tools = block.Attribute("data-tools");
    if (!tools) {
        const std::optional<HtmlElement> holder = block.FindDescendant(
            [](HtmlElement e) { return e.Attribute("data-tools").has_value(); });
        if (holder) tools = holder->Attribute("data-tools");
    }
    if (!tools) return std::nullopt;
    // With exceptions off, a parse failure returns a discarded value, which fails the is_object
    // test below.
    const nlohmann::json json = nlohmann::json::parse(*tools, nullptr, false);
    if (!json.is_object() || !json.contains("url") || !json["url"].is_string()) return std::nullopt;
    std::string url = json["url"].get<std::string>();
    // An empty url string counts as none.
    return url.empty() ? std::nullopt : std::optional(url);
}

std::optional<std::string> TitleHref(HtmlElement block) {
    // Only the first h3 is used, and within it the first element with an href.
    const std::optional<HtmlElement> heading =
        block.FindDescendant([](HtmlElement e) { return e.Is("h3"); });
    if (!heading) return std::nullopt;
    const std::optional<HtmlElement> link =
        heading->FindDescendant([](HtmlElement e) { return e.Attribute("href").has_value(); });
    if (!link) return std::nullopt;
    return std::string(*link->Attribute("href"));
}

std::optional<std::string> BlockLink(const ParsedResultsPage& page, HtmlElement block) {
    // mu is used only with a web scheme, and is skipped when it resolves to a Baidu search.
    if (const std::optional<std::string_view> mu = block.Attribute("mu"); mu && HasWebScheme(*mu))
        if (std::optional<std::string> url = page.Resolve(*mu); url && !IsBaiduSearch(*url))
            return url;
    // A data-tools url that fails to resolve gives nothing; the title link is not tried after it.
    if (const std::optional<std::string> tools = ToolsUrl(block)) return page.Resolve(*tools);
    if (const std::optional<std::string> title = TitleHref(block)) return page.Resolve(*title);
    return std::nullopt;
}

TodaysMarkup ReadBaiduMarkup(const ParsedResultsPage& page) {
    const std::optional<HtmlElement> left = page.Root().FindDescendant(
        [](HtmlElement e) { return e.Attribute("id") == std::string_view("content_left"); });
    // With no content_left, the markup reading comes back empty.
    if (!left) return {};
    return ReadBlocks(*left, IsResultBlock, [&page](HtmlElement block) {
        std::optional<std::string> link = BlockLink(page, block);
        // Links to Baidu's own pages are returned as nothing, so they never become results.
        return link && IsBaiduOwnPage(*link) ? std::nullopt : link;
    });
}

void ReadBaiduOlder(const ResultsPage& page, CStringArray& links) {
    // The older reading works on the raw page text, not on the parsed tree.
    ParseBaiduLinks(*page.text, links, page.base, page.count);
}

bool SecurityCheckTitle(const ParsedResultsPage& page) {
    std::string title = page.Document().Title();
    constexpr std::string_view kBlanks = " \t\n\r\f";
    // If the title is all blanks, find_first_not_of gives npos; the min with size then erases
    // everything.
    title.erase(0, std::min(title.find_first_not_of(kBlanks), title.size()));
    // For "  百度安全验证\n", both trims leave exactly the compared title.
    title.erase(title.find_last_not_of(kBlanks) + 1);
    return title == "百度安全验证";
}

bool TimeoutPage(const ParsedResultsPage& page) {
    // Both strings must be on the page; either one alone is not enough.
    return page.Holds("timeout-title") && page.Holds("网络不给力");
}

constexpr PageMarker kBlockMarkers[] = {
    {"baidu security check", {}, SecurityCheckTitle},
    {"baidu timeout page", {}, TimeoutPage, BlockKind::kOther},
};

constexpr PageMarker kNoResultsMarkers[] = {
    {"baidu found nothing", "很抱歉，没有找到与"},
    {"baidu found nothing", "未找到相关结果"},
};

}  // namespace

ResultsPageReading ReadBaiduResults(const ResultsPage& page) {
    return ReadResultsPage(page, {.readToday = ReadBaiduMarkup,
                                  .readOlder = ReadBaiduOlder,
                                  .blockMarkers = kBlockMarkers,
                                  .noResultsMarkers = kNoResultsMarkers});
}
