// Which results page a worker asks for next, so that no engine is asked faster than its pacing
// allows and an engine that blocks the run is left alone for a while.
//
// Jobs come from the search sequence in its order. A job whose engine may not be asked yet (its
// interval has not passed, or it is paused after a block) is set aside in that engine's queue,
// and the worker takes a job of another engine instead; it waits only when no job may go now.
// The set-aside queue keeps the sequence's order, so when an engine's pause ends the blocked page
// goes first, unless a page taken before it was held back. An engine blocked too often in a row
// is given up: its remaining jobs are skipped.
//
// From the moment a block is judged no request of that engine goes out until its pause ends, and
// none once it is given up: a job already taken and waiting for its moment to be sent goes back to
// the set-aside queue (or is skipped). Requests already on their way cannot be called back; a
// block in their answers is the one being waited out, so it neither lengthens the pause nor
// counts toward giving the engine up.
//
// The pages a results page links to are jobs too. They wait in a queue of their own, bounded, and
// every worker takes them before it takes another results page, so the links of a page are
// fetched before the sequence goes on, and with one worker in the order the page listed them.
//
// Every job taken from the sequence counts as unfinished until the worker says it is done, and a
// results page stays unfinished until its linked pages are done as well. A job ended by Stop or
// Abort (its request never sent, its transfer cut, its linked pages not all fetched) is never
// finished; the progress file never points past the earliest keyword of an unfinished job, so a
// resumed run skips no page that was set aside, skipped, cut short or still in flight.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "engine/block_kind.h"
#include "engine/engine_table.h"
#include "engine/find_origin.h"
#include "text/cstring.h"

enum class JobKind { kResultsPage, kLinkedPage };

struct LinkedPages;

// One page of a run: a results page of the search sequence, or a page one of them links to.
struct SearchJob {
    JobKind kind = JobKind::kResultsPage;
    CString url;
    int engine = kEngineNone;  // of the results page, also for the pages it links to
    int page = 0;
    int keyword = 0;                  // index in the keyword list, for the progress file
    int depth = 0;                    // links followed from the results page: 0 for the page
    bool retry = false;               // a blocked page asked again after its engine's pause
    uint64_t serial = 0;              // order in which the sequence gave it (set by the scheduler)
    std::chrono::nanoseconds gap{0};  // the least time since the engine's last request
    // When its request went out (WaitToSend), or, until then, when it was taken.
    std::chrono::steady_clock::time_point sentAt{};
    std::shared_ptr<const FindOrigin> origin;  // its words, for the finds of its pages
    std::shared_ptr<LinkedPages> from;         // a linked page: the results page that listed it
};

// Linked pages queued at most; a results page's links beyond them are fetched by the worker that
// read the page, before anything else.
inline constexpr size_t kMaxQueuedLinkedPages = 4096;

// Results pages of one engine go out at most one per this many milliseconds unless set otherwise.
inline constexpr int kDefaultSearchIntervalMs = 1000;
inline constexpr int kMaxSearchIntervalMs = 3'600'000;

struct PacingRules {
    // The least time between two results pages of one engine; each gap varies at random by
    // `jitter` either way. 0: no pacing.
    std::chrono::milliseconds interval{0};
    double jitter = 0.25;
    // Pause after a block, doubling with each block in a row up to `maxPause` (30, 60, 120 and
    // 240 s); the block that makes `giveUpAfter` in a row gives the engine up. No back-off when
    // `backOff` is false.
    bool backOff = false;
    std::chrono::milliseconds firstPause{30'000};
    std::chrono::milliseconds maxPause{240'000};
    int giveUpAfter = 5;
};

// What a results page came to, as the back-off sees it.
enum class JobAnswer { kAnswered, kBlocked, kNoAnswer };

// Whether a job taken may be sent now (WaitToSend).
enum class SendTurn {
    kGo,        // send it now
    kStopped,   // Stop came first: it was never sent and stays unfinished
    kHeldBack,  // its engine was paused or given up meanwhile: it is back in the set-aside queue,
                // or skipped, and the worker takes another job
};

// What the back-off decided after a page, for the user to be told.
struct BackOffNotice {
    enum Kind { kNone, kPaused, kGivenUp } kind = kNone;
    int engine = kEngineNone;
    std::chrono::milliseconds pause{0};
    int blocksInRow = 0;
    BlockKind block = BlockKind::kNone;  // what the engine answered with
};

class JobScheduler {
public:
    using Clock = std::chrono::steady_clock;
    // The next job of the sequence, or nothing when it is exhausted. Called with the scheduler's
    // lock held, never twice at once.
    using Source = std::function<std::optional<SearchJob>()>;

    // Forgets everything of the previous run. `engines` are the run's engines.
    void Reset(const PacingRules& rules, const std::vector<int>& engines);

    // The next job a worker may start now, waiting while every job it could take must wait;
    // nothing once the sequence is exhausted and no job is set aside, or when `stop` is set.
    std::optional<SearchJob> Take(const Source& source, const std::atomic<bool>& stop);
    // Ends every wait at once (Stop).
    void WakeAll();

    // Waits, just before the job's request is sent on its ready connection, until the gap since the
    // engine's last request has passed, and takes the moment as the engine's last request and the
    // job's `sentAt`. The job was taken when its turn came, but connections take their own time to
    // open, so the requests themselves are spaced here, and a pause or give-up that came
    // meanwhile holds the job back.
    SendTurn WaitToSend(SearchJob& job, const std::atomic<bool>& stop);

    // A results page's answer: a block pauses or gives up its engine, and the blocked page is
    // set aside to be asked once more (then true is returned: the job is not finished). A block
    // in the answer to a request sent before the engine's last pause began sets the page aside
    // again without counting; any other answer to such a request leaves the row as it is.
    bool Judge(const SearchJob& job, JobAnswer answer, BackOffNotice* notice);
    // A block no pause can wait out: the engine is given up at once, whatever the pacing rules,
    // and its remaining jobs skipped; the job itself stays unfinished. The notice is given only
    // by the call that gave the engine up.
    void GiveUp(const SearchJob& job, BackOffNotice* notice);
    // The pages a results page links to, as jobs of depth 1 in the order given; those the queue
    // has no room for come back, for the caller to run itself. The results page stays unfinished
    // until every one of them is done.
    std::vector<SearchJob> AddLinked(const SearchJob& resultsPage,
                                     const std::vector<std::string>& links);
    // The job is over: `complete` false when Stop or Abort cut it short, which leaves it (and, for
    // a linked page, the results page that listed it) unfinished for good.
    void Done(const SearchJob& job, bool complete);
    // The job is over, complete.
    void Finish(const SearchJob& job) { Done(job, true); }

    // The earliest keyword of a job taken from the sequence and not finished; nothing when none.
    std::optional<int> EarliestUnfinishedKeyword() const;
    // Jobs skipped because their engine was given up, and whether it was, by engine kind.
    int Skipped(int engine) const;
    bool GivenUp(int engine) const;

private:
    struct EngineState {
        bool inRun = false;
        Clock::time_point nextSlot{};
        Clock::time_point pausedUntil{};
        Clock::time_point lastSent{};
        Clock::time_point pauseBegan{};  // of the last counted block
        int blocksInRow = 0;
        bool givenUp = false;
        int skipped = 0;
        std::deque<SearchJob> setAside;
    };

    EngineState& State(int engine) { return m_engines[FindEngine(engine) ? engine : 0]; }
    bool Ready(const EngineState& e, Clock::time_point now) const;
    bool AnyReady(Clock::time_point now) const;
    bool AllGivenUp() const;
    std::optional<SearchJob> TakeSetAside(Clock::time_point now);
    std::optional<Clock::time_point> NextChange() const;
    SearchJob Reserve(SearchJob job, Clock::time_point now);
    void Skip(const SearchJob& job);
    void MarkFinished(const SearchJob& resultsPage);
    // Back into the engine's queue, in the sequence's order.
    void SetAside(EngineState& e, SearchJob job);
    // A job taken that may not go now: set aside again, or skipped when its engine was given up.
    void HoldBack(EngineState& e, SearchJob job);
    // One step of Take with the lock held: a job, or the time to wait for (max: no bound).
    std::optional<SearchJob> TryTake(const Source& source, Clock::time_point* wakeAt, bool* over);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    PacingRules m_rules;
    std::array<EngineState, kEngineCount + 1> m_engines;
    bool m_exhausted = false;
    uint64_t m_serial = 0;
    std::multiset<int> m_unfinished;  // keywords of unfinished jobs
    std::deque<SearchJob> m_linked;   // linked pages waiting for a worker
    std::mt19937 m_random{std::random_device{}()};
};
