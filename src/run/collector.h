// One run at a time: Start takes the settings, the collector's own threads do the work, the
// listener hears what happens (see run_listener.h), and Stop, Abort and Wait end it.
//
// Start, Wait and the destructor belong to the thread that owns the collector (a window's, a
// console's main thread); Stop, Abort, Snapshot, ResumeKeyword and LastVerdict may be called from
// any thread, listeners included. The collector owns its threads: one that ends the run and the
// workers it starts, all joined before the run is over. Each run has its own request context,
// scheduler, counts, request log and output file.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "run/run_error.h"
#include "run/run_events.h"
#include "run/run_listener.h"
#include "run/run_settings.h"

// How a run stands.
struct RunSnapshot {
    bool running = false;
    RunCounts counts;            // finds included
    int keyword = 0;             // the keyword the search sequence is at
    int keywordCount = 0;        // of the run's list
    std::optional<JobNote> job;  // the job a worker started last
};

struct RunState;

class Collector {
public:
    explicit Collector(RunListener* listener = nullptr);
    // Aborts a run still going on and waits for its end.
    ~Collector();
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    // Starts a run: nothing when it is on its way (RunStarted has been delivered), else why not.
    // Refused while a run is going on; a run that has delivered its RunEnded is waited for.
    std::optional<RunError> Start(const RunSettings& settings);
    // Each worker finishes its page and takes no other; a job waiting for its turn ends now.
    void Stop();
    // Stop, and every transfer in flight ends at once with what arrived.
    void Abort();
    // Waits, at most `bound`, for the run to be over (every thread joined, RunEnded delivered).
    // True when it is, or when there was none.
    bool Wait(std::chrono::milliseconds bound);
    bool Running() const;

    // The current run, or the last one once it is over.
    RunSnapshot Snapshot() const;
    // The keyword a resumed run starts from: the sequence's, or the earliest of a page not yet
    // finished (set aside, in flight, cut short by Stop or Abort, or with linked pages to do).
    int ResumeKeyword() const;
    // The last reading of a results page of that engine in the current or last run.
    std::optional<PageVerdictNote> LastVerdict(int engine) const;

    // For a process about to end without its workers: the output file is closed, and no record
    // is written after this.
    void CloseOutputForExit();

private:
    std::optional<RunError> Prepare(RunState& run);
    void Launch(const std::shared_ptr<RunState>& run);
    void EndRun(RunState& run);
    std::shared_ptr<RunState> CurrentRun() const;

    RunListener* const m_listener;
    std::thread m_ender;         // starts the workers, joins them and ends the run
    mutable std::mutex m_mutex;  // m_run, m_over, m_ending
    std::condition_variable m_overChanged;
    std::shared_ptr<RunState> m_run;  // the current or last run
    bool m_over = true;
    bool m_ending = false;  // RunEnded is on its way
};
