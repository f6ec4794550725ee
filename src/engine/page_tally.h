// The results pages of one engine in a run, by what came of them.
#pragma once

#include "engine/results_page.h"

struct ResultsPageTally {
    int read = 0;  // links or finds
    int noResults = 0;
    int blocked = 0;
    int unrecognised = 0;
    int failed = 0;  // nothing usable arrived: no answer, or a status other than 2xx

    int Requested() const { return read + noResults + blocked + unrecognised + failed; }
    // Counts one page: its HTTP status (0 when no answer arrived) and the reader's verdict.
    void Count(long status, PageVerdict verdict);
};
