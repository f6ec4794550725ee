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
    return ReadBlocks(
        page.Root(), [](HtmlElement e) { return e.HasClass("vrwrap") || e.HasClass("rb"); },
        [&page](HtmlElement block) { return BlockLink(page, block); });
}

}  // namespace

ResultsPageReading ReadSogouResults(const ResultsPage& page) {
    return ReadResultsPage(page, {.readToday = ReadSogouMarkup, .sogou = true});
}
