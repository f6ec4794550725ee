// 360 Search's results pages: the heading link of every li.res-list, whose data-mdurl holds the
// real address behind the engine's redirect.
#include "engine/results_reader.h"

namespace {

// Takes the first a with an href or a data-mdurl under the block's first h3. A data-mdurl that
// resolves wins; otherwise the href is resolved, so an unresolvable data-mdurl still falls back to
// the redirect address.
std::optional<std::string> BlockLink(const ParsedResultsPage& page, HtmlElement block) {
    const std::optional<HtmlElement> heading =
        block.FindDescendant([](HtmlElement e) { return e.Is("h3"); });
    if (!heading) return std::nullopt;
    const std::optional<HtmlElement> link = heading->FindDescendant([](HtmlElement e) {
        return e.Is("a") && (e.Attribute("href") || e.Attribute("data-mdurl"));
    });
    if (!link) return std::nullopt;
    if (const std::optional<std::string_view> real = link->Attribute("data-mdurl"))
        if (std::optional<std::string> url = page.Resolve(*real)) return url;
    const std::optional<std::string_view> href = link->Attribute("href");
    return href ? page.Resolve(*href) : std::nullopt;
}

// Gives ReadBlocks the test for a result block, an li of class res-list, and BlockLink for the
// link of each block.
TodaysMarkup ReadSo360Markup(const ParsedResultsPage& page) {
    return ReadBlocks(
        page.Root(), [](HtmlElement e) { return e.Is("li") && e.HasClass("res-list"); },
        [&page](HtmlElement block) { return BlockLink(page, block); });
}

}  // namespace

// Only today's markup reader is given; unlike the Sogou reader, no sogou flag is set.
ResultsPageReading ReadSo360Results(const ResultsPage& page) {
    return ReadResultsPage(page, {.readToday = ReadSo360Markup});
}
