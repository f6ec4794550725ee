/*
 * Counts how a run's results pages ended, per engine. ResultsOutcome turns a fetch's ending and
 * the reader's verdict into one of five outcomes. CountResultsPage adds that outcome to the
 * engine's slot, splitting blocks by BlockKind and failures by FetchFailure. The totals are sums
 * over those slots. Of looks a slot up by engine kind and falls back to the unused slot 0 for a
 * kind FindEngine does not know.
 */
#include "engine/run_counts.h"

#include <numeric>

int EngineCounts::Failed() const {
    return std::accumulate(failed.begin(), failed.end(), 0);
}

int EngineCounts::Requested() const {
    return read + noResults + blocked + unrecognised + Failed();
}

// A kind FindEngine rejects gets slot 0, so callers can pass any int without bounds checks.
const EngineCounts& RunCounts::Of(int kind) const& {
    return FindEngine(kind) ? engines[static_cast<size_t>(kind)] : engines[0];
}

EngineCounts RunCounts::Of(int kind) const&& {
    return static_cast<const RunCounts&>(*this).Of(kind);
}

int RunCounts::ResultsRead() const {
    int total = 0;
    for (const EngineCounts& engine : engines) total += engine.read;
    return total;
}

int RunCounts::ResultsRequested() const {
    int total = 0;
    for (const EngineCounts& engine : engines) total += engine.Requested();
    return total;
}

PageOutcome ResultsOutcome(const FetchedResultsPage& page, PageVerdict verdict) {
    // The order of the checks decides the outcome. An abort comes before the block verdict, so a
    // transfer ended by closing counts as failed even over a block page. The block verdict comes
    // before other failures, so a non-2xx block page counts as blocked rather than failed.
    if (page.failure == FetchFailure::kAborted) return PageOutcome::kFailed;
    if (verdict == PageVerdict::kBlocked) return PageOutcome::kBlocked;
    if (page.failure != FetchFailure::kNone) return PageOutcome::kFailed;
    // A page cut at the cap counts as read whatever the reader said about it.
    if (page.cut || verdict == PageVerdict::kResults) return PageOutcome::kRead;
    if (verdict == PageVerdict::kNoResults) return PageOutcome::kNoResults;
    return PageOutcome::kUnrecognised;
}

void CountResultsPage(RunCounts& counts, int engine, PageOutcome outcome, FetchFailure failure,
                      BlockKind block) {
    // Pages of an unknown engine are dropped, not counted into slot 0.
    if (!FindEngine(engine)) return;
    EngineCounts& c = counts.engines[static_cast<size_t>(engine)];
    switch (outcome) {
        case PageOutcome::kRead:
            ++c.read;
            return;
        case PageOutcome::kNoResults:
            ++c.noResults;
            return;
        case PageOutcome::kBlocked:
            ++c.blocked;
            // A block reported with kNone is counted under kOther, so blockedBy[kNone] stays zero
            // and the kinds add up to blocked.
            ++c.blockedBy[static_cast<size_t>(block == BlockKind::kNone ? BlockKind::kOther
                                                                        : block)];
            return;
        case PageOutcome::kUnrecognised:
            ++c.unrecognised;
            return;
        case PageOutcome::kFailed:
            break;
    }
    // A failure without a kind of its own (it cannot happen) is counted as a lost connection.
    const FetchFailure kind = failure == FetchFailure::kNone ? FetchFailure::kConnect : failure;
    ++c.failed[static_cast<size_t>(kind)];
}
