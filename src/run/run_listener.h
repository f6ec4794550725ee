// The events of a run, for a front end to show.
//
// The threading contract:
// - Events are delivered one at a time, never two at once, in the order the run made them, on
//   one of the run's threads (a worker's or the thread that ends the run): the thread that made
//   an event delivers it, or a thread that delivered before it took it along. RunStarted alone
//   comes on the thread that called Collector::Start, before Start returns and before any other
//   event.
// - No lock of the run is held while a listener is called but the one that keeps deliveries one
//   at a time, which nothing else takes: a listener may call the collector's Snapshot,
//   ResumeKeyword, LastVerdict, Stop and Abort from inside an event.
// - A listener must not call Start or Wait from inside an event (the run cannot end while one
//   of its threads waits for its end), and should return soon: a worker delivering events fetches
//   nothing meanwhile, and workers with events of their own wait for it. A front end that prints
//   or draws slowly queues the event and returns.
// - Finds come in the order of their IDs, each after its record was written to the output file.
//   Finds queued one after another come in one Found, so that a front end takes a flood of them
//   in batches rather than one at a time.
// - RunEnded is the last event of a run. It comes once every worker has ended; when
//   Collector::Wait returns true it has been delivered.
#pragma once

#include <span>

#include "engine/job_scheduler.h"
#include "engine/run_counts.h"
#include "run/run_events.h"

class RunListener {
public:
    virtual ~RunListener() = default;

    // The run has begun: its output file is open and no worker has started yet.
    virtual void RunStarted(const std::vector<int>& engines) { (void)engines; }
    // A worker has begun, or has ended; `running` counts the workers of the run that have begun
    // and not ended.
    virtual void WorkersChanged(int running) { (void)running; }
    virtual void JobStarted(const JobNote& job) { (void)job; }
    virtual void JobDone(const JobNote& job) { (void)job; }
    // One or more finds, in the order of their IDs; `finds` lives as long as the call.
    virtual void Found(std::span<const Find> finds) { (void)finds; }
    // A results page was blocked: its engine pauses, or has been given up.
    virtual void BackedOff(const BackOffNotice& notice) { (void)notice; }
    // A record of the output file could not be written, the first time in the run: `place` is
    // "PATH（REASON）" (UTF-8).
    virtual void OutputFailed(const std::string& place) { (void)place; }
    // The run's counts moved on; `counts` is how they stand as the event is delivered.
    virtual void CountsChanged(const RunCounts& counts) { (void)counts; }
    virtual void RunEnded(const RunSummary& summary) { (void)summary; }
};
