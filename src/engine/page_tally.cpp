/*
 * Adds each page to exactly one counter: failed for any status outside 200–299 (0 included)
 * whatever the verdict, else the counter of its verdict, with kUnrecognised and unnamed values
 * falling to unrecognised.
 */
#include "engine/page_tally.h"

void ResultsPageTally::Count(long status, PageVerdict verdict) {
    if (status < 200 || status > 299) {
        ++failed;
        return;
    }
    switch (verdict) {
        case PageVerdict::kResults:
            ++read;
            return;
        case PageVerdict::kNoResults:
            ++noResults;
            return;
        case PageVerdict::kBlocked:
            ++blocked;
            return;
        case PageVerdict::kUnrecognised:
            break;
    }
    ++unrecognised;
}
