// Sogou's results pages: the heading link of every .vrwrap or .rb block, a /link?url= page that
// forwards to the result.
#include "engine/results_reader.h"

namespace {

std::optional<std::string> BlockLink(const ParsedResultsPage& page, HtmlElement block) {
    const std::optional<HtmlElement> heading =
        block.FindDescendant([](HtmlElement e) { return e.Is("h3"); });
    if (!heading) return std::nullopt;
    const std::optional<HtmlElement> link = heading->FindDescendant(
        [](HtmlElement e) { return e.Is("a") && e.Attribute("href").has_value(); });
    return link ? page.Resolve(*link->Attribute("href")) : std::nullopt;
}

TodaysMarkup ReadSogouMarkup(const ParsedResultsPage& page) {
    TodaysMarkup today;
    LinkList links;
    page.Root().ForEachDescendant([&](HtmlElement e) {
        if (!e.HasClass("vrwrap") && !e.HasClass("rb")) return true;
        today.found = true;
        links.Add(BlockLink(page, e));
        return false;
    });
    today.links = links.Take();
    return today;
}

}  // namespace

ResultsPageReading ReadSogouResults(const ResultsPage& page) {
    return ReadResultsPage(page, {.readToday = ReadSogouMarkup, .sogou = true});
}
