// What a run's requests came to, per engine and for the linked pages: a plain value that the
// dialog keeps up to date while the run goes on and that a front end reads at its end.
#pragma once

#include <array>

#include "engine/block_kind.h"
#include "engine/engine_table.h"
#include "engine/fetch_failure.h"
#include "engine/fetch_page.h"
#include "engine/results_page.h"

// What one results page came to.
enum class PageOutcome : int { kRead, kNoResults, kBlocked, kUnrecognised, kFailed };

struct EngineCounts {
    int read = 0;  // links or addresses were found (a 2xx page cut at the cap counts here)
    int noResults = 0;
    int blocked = 0;
    std::array<int, kBlockKinds> blockedBy{};  // by BlockKind; kNone is never counted
    int unrecognised = 0;
    std::array<int, kFetchFailureKinds> failed{};  // by FetchFailure; kNone is never counted
    int skipped = 0;                               // jobs never asked for: the engine was given up
    bool givenUp = false;  // blocked too often in a row; its remaining jobs were skipped

    int Failed() const;
    // Every results page asked for: the sum of the five outcomes.
    int Requested() const;
    bool operator==(const EngineCounts&) const = default;
};

struct RunCounts {
    std::array<EngineCounts, kEngineCount + 1> engines{};  // by kind; 0 unused
    int linkedFetched = 0;
    int linkedFailed = 0;
    int finds = 0;  // addresses shown
    // Addresses the pages hid with Cloudflare's e-mail protection: counted, never collected.
    int protectedAddresses = 0;

    const EngineCounts& Of(int kind) const&;
    // Of a temporary, such as a dialog's Counts(), a copy: a reference would outlive it.
    EngineCounts Of(int kind) const&&;
    int ResultsRead() const;
    int ResultsRequested() const;
    bool operator==(const RunCounts&) const = default;
};

// The outcome of a results page from how its fetch ended and its reader's verdict. A transfer
// ended on purpose (closing) is a failure; a block page is a block whatever its status; a failure
// of the transfer or a status other than 2xx is a failure; a 2xx page cut at the cap is read;
// otherwise the verdict decides.
PageOutcome ResultsOutcome(const FetchedResultsPage& page, PageVerdict verdict);

// The counts with one results page of `engine` added; `block` tells the kind of a blocked one.
void CountResultsPage(RunCounts& counts, int engine, PageOutcome outcome, FetchFailure failure,
                      BlockKind block = BlockKind::kOther);
