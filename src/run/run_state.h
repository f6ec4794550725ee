// The state of one run, shared by its threads. Internal to the run layer.
//
// Locks, each held briefly and never while a listener is called: the scheduler's (which takes
// `sequenceMutex` inside it when it draws a job), `sequenceMutex`, `countsMutex`, the find
// reporter's (which takes the event strand's inside it) and the strand's. No other two are held
// together.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/job_scheduler.h"
#include "engine/page_fetcher.h"
#include "engine/run_counts.h"
#include "run/event_strand.h"
#include "run/find_reporter.h"
#include "run/network_watch.h"
#include "run/run_settings.h"
#include "run/search_sequence.h"

struct RunState {
    RunState(const RunSettings& s, RunListener* listener);

    RunCounts Counts() const;
    int ResumeKeyword() const;
    // Keywords of the run, from its start, for which no results page was answered.
    int UnsearchedKeywords() const;
    // A results page of the keyword was answered (read, or the engine said it found nothing);
    // `countsMutex` is held.
    void MarkAnswered(int keyword);
    // The work of one worker thread.
    void Work();

    const RunSettings settings;
    std::atomic<bool> stop{false};
    std::atomic<bool> abort{false};
    std::shared_ptr<RequestContext> requests;
    JobScheduler scheduler;

    mutable std::mutex sequenceMutex;
    SearchSequence sequence;

    mutable std::mutex countsMutex;
    RunCounts counts;
    std::optional<JobNote> lastJob;
    std::array<std::optional<PageVerdictNote>, kEngineCount + 1> verdicts;
    std::vector<bool> answered;  // by keyword index
    int answeredKeywords = 0;

    NetworkWatch network;

    EventStrand events;
    FindReporter finds;
    std::vector<std::thread> workers;
};
