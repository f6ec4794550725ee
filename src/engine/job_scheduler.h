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
// Their hosts are paced (HostPacing): a linked page whose host may not be asked yet stays in the
// queue and the worker takes the next one whose host may, or else a results page, as it does
// while an engine waits.
//
// In site mode each page a results page links to begins the crawl of its site (SiteCrawl), unless
// a crawl of this run reached that site before; the crawl's further pages are linked pages too,
// queued one at a time as the previous one is done, and they keep the results page unfinished
// as its other linked pages do.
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
#include <string>
#include <string_view>
#include <vector>

#include "engine/block_kind.h"
#include "engine/engine_table.h"
#include "engine/find_origin.h"
#include "engine/hash_set64.h"
#include "engine/host_pacing.h"
#include "engine/site_crawl.h"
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
    uint64_t host = 0;         // a linked page: the key of its host (HostKeyOf); 0: not paced
    bool hostBegun = false;    // its request counts toward its host's requests in flight
    std::chrono::nanoseconds hostGap{0};  // the interval its host's next request waits after it
    std::shared_ptr<SiteCrawl> crawl;  // site mode: the crawl of the site it belongs to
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
    // The pacing of the hosts linked pages are asked from, in every profile.
    HostPacingRules hosts;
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
    // `holding`, when given, is the worker's own flag of holding a job: taking the next job ends
    // the last one, and a worker with nothing to take waits, rather than ending, while another
    // still holds one, since that job may queue more (its linked pages, its site's next page).
    std::optional<SearchJob> Take(const Source& source, const std::atomic<bool>& stop,
                                  bool* holding = nullptr);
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
    // until every one of them is done. A page already linked in this run (the same address once
    // resolved, without its fragment: VisitKey) is left out, so no page is fetched twice; when
    // every link is left out the results page is finished here.
    std::vector<SearchJob> AddLinked(const SearchJob& resultsPage,
                                     const std::vector<std::string>& links);
    // Site mode, after Reset: each link of a results page begins the crawl of its site, of at
    // most `pagesPerSite` pages; 0 (as Reset leaves it): no crawl.
    void CrawlSites(int pagesPerSite);
    // A linked page of a crawl arrived from `finalUrl` (where redirections led): whether its crawl
    // goes on. The site it arrived at is the crawl's, unless another crawl reached it first;
    // then this one ends with the page.
    bool ClaimSite(SearchJob& page, std::string_view finalUrl);
    // The crawl's next page after `page`, which ranked `links` (and was not fetched after all
    // when `fetched` is false: robots.txt refused it). The crawl's best link not yet fetched in
    // this run is queued, as a page the results page linked to. Called before Done(page).
    void ContinueCrawl(const SearchJob& page, const std::vector<ContactLink>& links, bool fetched);
    // The sites the run's crawls reached.
    size_t SitesReached() const;
    // The job's request to its host leaves now (each request of a linked page, just before it is
    // sent): the host's next request waits the interval from this moment.
    void SentToHost(const SearchJob& job);
    // The request counted toward the job's host is over, although the job goes on: it will wait
    // for its host again (WaitForHost) before its next request.
    void EndHostRequest(SearchJob& job);
    // Waits until the host of a linked page the worker runs itself (one AddLinked gave back) may be
    // asked, and counts the request toward the host; false when Stop came first.
    bool WaitForHost(SearchJob& job, const std::atomic<bool>& stop);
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
    // The first queued linked page whose host may be asked now; otherwise, in `wakeAt`, the
    // earliest moment one may by its host's interval (unchanged when every one waits for a
    // request in flight).
    std::optional<SearchJob> TakeLinked(Clock::time_point now, Clock::time_point* wakeAt);
    void BeginHost(SearchJob& job, Clock::time_point now);
    // Claims a site for a crawl, with the lock held; false when it was claimed before.
    bool ClaimLocked(uint64_t site);
    std::vector<uint64_t> SitesOf(const SearchJob& resultsPage,
                                  const std::vector<std::string>& links) const;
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
    int m_holders = 0;                // workers holding a job they took (Take's `holding`)
    HostPacing m_hosts;
    HashSet64 m_seen;  // the pages linked in this run, by the hash of their VisitKey
    HashSet64 m_sites;  // the sites crawled in this run, by the hash of their SiteKey
    // Read without the lock: the counts pane asks often, and next mode never crawls.
    std::atomic<size_t> m_sitesReached{0};
    std::atomic<int> m_sitePages{0};  // set before the run's workers start
    std::mt19937 m_random{std::random_device{}()};
};
