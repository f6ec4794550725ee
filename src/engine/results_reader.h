// The steps every engine's reader shares, and what each engine gives them.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/parsed_results_page.h"
#include "engine/results_page.h"
#include "text/string_array.h"

// Links read from the engine's markup of today, and whether the page holds any of it.
struct TodaysMarkup {
    std::vector<std::string> links;
    bool found = false;  // result blocks were there, even when every link in them was dropped
};

// Today's markup read as result blocks: every element inside `within` that `isBlock` accepts is
// one result, not searched further, and `blockLink` gives its link or none.
TodaysMarkup ReadBlocks(HtmlElement within, const std::function<bool(HtmlElement)>& isBlock,
                        const std::function<std::optional<std::string>(HtmlElement)>& blockLink);

// Something on a page that tells what kind of page it is.
struct PageMarker {
    std::string_view name;  // short ASCII name, given as the verdict's reason
    std::string_view text;  // UTF-8 text searched for in the markup, when `found` is null
    bool (*found)(const ParsedResultsPage& page) = nullptr;
    BlockKind kind = BlockKind::kCaptcha;  // of a block marker
};

struct EngineReading {
    TodaysMarkup (*readToday)(const ParsedResultsPage& page) = nullptr;
    // The reader of the engine's older pages, for a page without today's markup; it reads the
    // page's code-page-936 text. Null for an engine without one.
    void (*readOlder)(const ResultsPage& page, CStringArray& links) = nullptr;
    std::span<const PageMarker> blockMarkers = {};
    std::span<const PageMarker> noResultsMarkers = {};
    // The page only asks for JavaScript; null for an engine that never sends such a page.
    bool (*scriptShell)(const ParsedResultsPage& page) = nullptr;
    bool sogou = false;
};

// Links from today's markup or else the older one, and the verdict with its reason.
ResultsPageReading ReadResultsPage(const ResultsPage& page, const EngineReading& engine);
