/*
 * Turns a fetched results page into links and a verdict. ReadResultsPage parses the page once and
 * takes links from the engine's current markup. Only when no result block was found does it fall
 * back to the older reader over the code-page-936 text. It then hands the status, the first block
 * and no-results markers and the script-shell check to JudgePage.
 */
#include "engine/results_page.h"

#include "engine/page_verdict.h"
#include "engine/results_reader.h"

const char* VerdictName(PageVerdict verdict) {
    switch (verdict) {
        case PageVerdict::kResults:
            return "results";
        case PageVerdict::kNoResults:
            return "no-results";
        case PageVerdict::kBlocked:
            return "blocked";
        case PageVerdict::kUnrecognised:
            return "unrecognised";
    }
    // Reached only for a value outside the four named verdicts.
    return "unrecognised";
}

namespace {

const PageMarker* FirstFound(const ParsedResultsPage& page, std::span<const PageMarker> markers) {
    // Markers are tried in list order and the first match wins; one with a `found` function is
    // tested by it, not by its text.
    for (const PageMarker& marker : markers)
        if (marker.found ? marker.found(page) : page.Holds(marker.text)) return &marker;
    return nullptr;
}

}  // namespace

TodaysMarkup ReadBlocks(HtmlElement within, const std::function<bool(HtmlElement)>& isBlock,
                        const std::function<std::optional<std::string>(HtmlElement)>& blockLink) {
    TodaysMarkup today;
    LinkList links;
    within.ForEachDescendant([&](HtmlElement e) {
        if (!isBlock(e)) return true;
        today.found = true;
        links.Add(blockLink(e));
        // Returning false keeps the walk out of this block, so a block nested inside it never adds
        // a second link.
        return false;
    });
    today.links = links.Take();
    return today;
}

ResultsPageReading ReadResultsPage(const ResultsPage& page, const EngineReading& engine) {
    const ParsedResultsPage parsed(page);
    TodaysMarkup today = engine.readToday(parsed);
    ResultsPageReading reading;
    reading.links = std::move(today.links);
    if (!today.found && engine.readOlder && page.text) {
        CStringArray older;
        engine.readOlder(page, older);
        for (const CString& link : older) reading.links.push_back(link.str());
    }
    PageEvidence evidence;
    evidence.status = page.status;
    evidence.finalUrl = page.finalUrl;
    evidence.sogouEngine = engine.sogou;
    evidence.links = reading.links.size();
    // Blocks seen count as results markup even when every link in them was dropped.
    evidence.resultsMarkup = today.found || !reading.links.empty();
    if (const PageMarker* block = FirstFound(parsed, engine.blockMarkers)) {
        evidence.blockMarker = block->name;
        evidence.blockKind = block->kind;
    }
    if (const PageMarker* none = FirstFound(parsed, engine.noResultsMarkers))
        evidence.noResultsMarker = none->name;
    evidence.scriptShell = engine.scriptShell && engine.scriptShell(parsed);
    evidence.addressesFound = page.addressesFound;
    PageJudgement judgement = JudgePage(evidence);
    reading.verdict = judgement.verdict;
    reading.reason = std::move(judgement.reason);
    reading.block = judgement.block;
    return reading;
}
