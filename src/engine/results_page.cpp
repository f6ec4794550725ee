// Placeholder readers: only the older markup, and a verdict from the links alone. The readers of
// today's markup replace this file.
#include "engine/results_page.h"

#include "engine/link_parse.h"
#include "text/string_array.h"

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
    return "unrecognised";
}

namespace {

ResultsPageReading FromLinks(const CStringArray& links, const ResultsPage& page) {
    ResultsPageReading reading;
    for (int i = 0; i < links.GetSize(); ++i) reading.links.push_back(links[i].str());
    const bool results = !reading.links.empty() || page.addressesFound > 0;
    reading.verdict = results ? PageVerdict::kResults : PageVerdict::kUnrecognised;
    reading.reason = results ? "links" : "no markup";
    return reading;
}

}  // namespace

ResultsPageReading ReadBaiduResults(const ResultsPage& page) {
    CStringArray links;
    if (page.text) ParseBaiduLinks(*page.text, links, page.base, page.count);
    return FromLinks(links, page);
}

ResultsPageReading ReadGoogleResults(const ResultsPage& page) {
    CStringArray links;
    if (page.text) ParseGoogleLinks(*page.text, links);
    return FromLinks(links, page);
}

ResultsPageReading ReadBingResults(const ResultsPage& page) {
    return FromLinks(CStringArray(), page);
}

ResultsPageReading ReadSo360Results(const ResultsPage& page) {
    return FromLinks(CStringArray(), page);
}

ResultsPageReading ReadSogouResults(const ResultsPage& page) {
    return FromLinks(CStringArray(), page);
}
