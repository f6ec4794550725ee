// Reading one search-results page: the result links it holds and what kind of page it is.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/block_kind.h"
#include "engine/body_budget.h"
#include "engine/page_charset.h"
#include "text/cstring.h"

// What a results page turned out to be.
enum class PageVerdict : int {
    kResults = 0,       // result links, or a page of results that holds addresses only
    kNoResults = 1,     // the engine says it found nothing
    kBlocked = 2,       // a captcha, a rate limit or a page that asks for JavaScript
    kUnrecognised = 3,  // no links and no known marker: the engine has changed its markup
};

// "results", "no-results", "blocked" or "unrecognised".
const char* VerdictName(PageVerdict verdict);

// A results page as it arrived, with what the fetcher learned about it.
struct ResultsPage {
    std::string_view body;  // the body as the server sent it (content encoding undone)
    PageCharset charset = PageCharset::kUndetermined;  // the page's charset as the fetcher decided
    std::string_view finalUrl;                         // absolute, after every redirection
    long status = 0;                // HTTP status of the final response; 0 when none arrived
    const CString* text = nullptr;  // the page in code page 936, as harvested; may be null
    int base = 0;                   // number of results on the engine's earlier pages
    int count = 0;                  // results one page holds in the run's request profile
    int addressesFound = 0;         // addresses harvested from this page
    // The run's bound on page memory, which also holds the parser's while the page is read;
    // null: no bound but the parser's own.
    std::shared_ptr<BodyBudget> budget;
};

struct ResultsPageReading {
    std::vector<std::string> links;  // what the worker fetches, in page order
    PageVerdict verdict = PageVerdict::kUnrecognised;
    std::string reason;  // a short ASCII phrase for logs and tooltips ("captcha-form", "http 429")
    BlockKind block = BlockKind::kNone;  // what kind of block, for a blocked page
};

// One reader per engine. Each reads today's markup first and, on a page without any of it, the
// markup of the engine's older pages. Links of today's markup are absolute http(s) addresses in
// ASCII, without duplicates, in page order.
ResultsPageReading ReadBaiduResults(const ResultsPage& page);
ResultsPageReading ReadGoogleResults(const ResultsPage& page);
ResultsPageReading ReadBingResults(const ResultsPage& page);
ResultsPageReading ReadSo360Results(const ResultsPage& page);
ResultsPageReading ReadSogouResults(const ResultsPage& page);
