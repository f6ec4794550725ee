/*
 * Runs one collection at a time: Start prepares a RunState, publishes it in m_run and hands it to
 * an ender thread that starts the workers, joins them and calls EndRun. m_over and m_ending,
 * guarded by m_mutex and signalled through m_overChanged, tell whether a run is going, ending or
 * over; Wait blocks on them, then joins the ender. Other threads reach the run through
 * CurrentRun's shared_ptr copy, which keeps it alive while they use it.
 */
#include "run/collector.h"

#include <algorithm>
#include <system_error>

#include "engine/request_log.h"
#include "engine/thread_count.h"
#include "run/request_setup.h"
#include "run/run_state.h"

Collector::Collector(RunListener* listener) : m_listener(listener) {}

// Abort comes first so that the unbounded Wait returns; Wait also joins m_ender, which must not be
// joinable when the std::thread is destroyed.
Collector::~Collector() {
    Abort();
    Wait(std::chrono::milliseconds::max());
}

std::optional<RunError> Collector::Start(const RunSettings& settings) {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // A run with m_ending set has posted its summary and only awaits m_over, so it is waited
        // for rather than refused.
        if (!m_over && !m_ending) return RunError{RunError::kRunning, {}, {}};
    }
    // A run that has told its end is over in a moment.
    Wait(std::chrono::milliseconds::max());
    if (!settings.keywords || settings.keywords->IsEmpty())
        return RunError{RunError::kNoKeywords, {}, {}};
    auto run = std::make_shared<RunState>(settings, m_listener);
    if (std::optional<RunError> error = Prepare(*run)) return error;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_over = false;
        m_ending = false;
        m_run = run;
    }
    if (m_listener) m_listener->RunStarted(settings.engines);
    // This first Counts event is delivered on this thread, so the listener hears RunStarted and
    // the starting counts before any worker exists.
    run->events.Post(EventStrand::Counts{});
    run->events.DeliverAll();
    Launch(run);
    return std::nullopt;
}

// The files come first: when one cannot be opened nothing else may change.
std::optional<RunError> Collector::Prepare(RunState& run) {
    const RunSettings& settings = run.settings;
    RunError error;
    run.requests = PrepareRequests(settings.requests, &run.abort, &error);
    if (!run.requests) return error;
    std::string tried;
    std::string reason;
    // When the output cannot be opened, the request log already set up is discarded before the
    // error is returned.
    if (!run.finds.Open(settings.output, (*settings.keywords)[0], &tried, &reason)) {
        if (run.requests->log) run.requests->log->Discard();
        return RunError{RunError::kOutputFile, tried, reason};
    }
    run.scheduler.Reset(PacingOf(settings.requests), settings.engines);
    return std::nullopt;
}

// The thread that starts the workers, joins them and ends the run. When not even it can be
// started, the run ends at once, as one whose workers all failed to start.
void Collector::Launch(const std::shared_ptr<RunState>& run) {
    try {
        m_ender = std::thread([this, run] {
            // The requested count is clamped into kMinWorkers..kMaxWorkers.
            const int wanted = std::clamp(run->settings.threads, kMinWorkers, kMaxWorkers);
            for (int i = 0; i < wanted; ++i) {
                // The share of threads the system refuses is left out.
                try {
                    run->workers.emplace_back(&RunState::Work, run.get());
                } catch (const std::system_error&) {
                    // At the first refusal no more are tried; the run goes on with those started,
                    // possibly none, and EndRun still follows the joins.
                    break;
                }
            }
            for (std::thread& worker : run->workers) worker.join();
            EndRun(*run);
        });
    } catch (const std::system_error&) {
        // With no ender, EndRun runs on the caller's thread and m_ender stays unjoinable, so Wait
        // skips the join.
        EndRun(*run);
    }
}

// The one end of a run, on the thread that joined every worker.
void Collector::EndRun(RunState& run) {
    RunSummary summary;
    summary.resumeKeyword = run.ResumeKeyword();
    if (run.requests->log) run.requests->log->Close();
    summary.outputPath = run.finds.Finish();
    summary.unwritten = run.finds.Unwritten();
    summary.unwrittenPlace = run.finds.FailurePlace();
    summary.counts = run.Counts();
    summary.engines = run.settings.engines;
    summary.aborted = run.abort.load();
    summary.networkDown = run.network.Down();
    summary.unsearchedKeywords = run.UnsearchedKeywords();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // m_ending is set before the summary is delivered, so that a Start meanwhile waits for the
        // end instead of being refused; m_over follows delivery, so Wait returns only after
        // RunEnded was delivered.
        m_ending = true;
    }
    run.events.Post(EventStrand::Counts{});
    run.events.Post(std::move(summary));
    run.events.DeliverAll();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_over = true;
    }
    m_overChanged.notify_all();
}

std::shared_ptr<RunState> Collector::CurrentRun() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_run;
}

void Collector::Stop() {
    if (std::shared_ptr<RunState> run = CurrentRun()) {
        run->stop = true;
        run->scheduler.WakeAll();  // a worker waiting for its engine's turn ends now
    }
}

void Collector::Abort() {
    if (std::shared_ptr<RunState> run = CurrentRun()) {
        // abort is the flag whose address Prepare gave to PrepareRequests; stop is set too, so
        // everything Stop does follows.
        run->abort = true;
        run->stop = true;
        run->scheduler.WakeAll();
    }
}

bool Collector::Wait(std::chrono::milliseconds bound) {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto over = [this] { return m_over; };
        // milliseconds::max() means no bound and is never passed to wait_for.
        if (bound == std::chrono::milliseconds::max())
            m_overChanged.wait(lock, over);
        else if (!m_overChanged.wait_for(lock, bound, over))
            return false;
    }
    // With no run ever started, m_over is true and m_ender unjoinable, so Wait returns true at
    // once; a false return leaves m_ender unjoined.
    if (m_ender.joinable()) m_ender.join();
    return true;
}

bool Collector::Running() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_over;
}

RunSnapshot Collector::Snapshot() const {
    RunSnapshot snapshot;
    snapshot.running = Running();
    const std::shared_ptr<RunState> run = CurrentRun();
    if (!run) return snapshot;
    snapshot.counts = run->Counts();
    {
        // sequenceMutex is released before countsMutex is taken, so the two are never held
        // together here.
        std::lock_guard<std::mutex> lock(run->sequenceMutex);
        snapshot.keyword = run->sequence.KeywordIndex();
        snapshot.keywordCount = run->sequence.KeywordCount();
    }
    std::lock_guard<std::mutex> lock(run->countsMutex);
    snapshot.job = run->lastJob;
    return snapshot;
}

int Collector::ResumeKeyword() const {
    const std::shared_ptr<RunState> run = CurrentRun();
    return run ? run->ResumeKeyword() : 0;
}

std::optional<PageVerdictNote> Collector::LastVerdict(int engine) const {
    const std::shared_ptr<RunState> run = CurrentRun();
    // An engine number FindEngine does not know gives nullopt before it could index verdicts.
    if (!run || !FindEngine(engine)) return std::nullopt;
    std::lock_guard<std::mutex> lock(run->countsMutex);
    return run->verdicts[static_cast<size_t>(engine)];
}

void Collector::CloseOutputForExit() {
    if (std::shared_ptr<RunState> run = CurrentRun()) run->finds.CloseForExit();
}
