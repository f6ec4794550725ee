// Deciding what a results page is from what its reader found on it.
#pragma once

#include <string>
#include <string_view>

#include "engine/results_page.h"

// What the reader learned about one page.
struct PageEvidence {
    long status = 0;             // HTTP status; 0 when unknown
    std::string_view finalUrl;   // where the request ended
    bool sogouEngine = false;    // a Sogou page: its /antispider path is a block on any host
    size_t links = 0;            // result links found, by either markup
    bool resultsMarkup = false;  // result blocks of today's markup, or links of the older one
    // Short ASCII names of what was found on the page; empty when nothing was.
    std::string_view blockMarker;            // a block page's own text (captcha, security check)
    BlockKind blockKind = BlockKind::kNone;  // what that text shows
    std::string_view noResultsMarker;        // the engine's words for "nothing found"
    bool scriptShell = false;                // the page asks for JavaScript
    int addressesFound = 0;
};

struct PageJudgement {
    PageVerdict verdict = PageVerdict::kUnrecognised;
    std::string reason;
    BlockKind block = BlockKind::kNone;  // for a blocked page
};

// In this order: a block shown by the status or the address; a block page's own text on a page
// without results markup; links, or results markup whose links were all the engine's own; the
// JavaScript shell on a page without results markup or no-results words; addresses alone; the
// engine's no-results words; otherwise unrecognised. What a block page says counts only where
// the page holds no results, because a results page can quote it.
PageJudgement JudgePage(const PageEvidence& evidence);
