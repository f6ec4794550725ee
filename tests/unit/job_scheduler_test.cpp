// Which results page goes next: pacing per engine, back-off after blocks, the earliest keyword
// not yet done. Real time with short intervals; the bounds below leave room for a loaded machine.
#include "engine/job_scheduler.h"

#include <gtest/gtest.h>

#include <deque>
#include <future>
#include <map>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The search sequence: for each keyword, the pages of each engine in turn.
class Sequence {
public:
    Sequence(int keywords, std::vector<int> engines, int pages) {
        for (int k = 0; k < keywords; ++k)
            for (int engine : engines)
                for (int p = 0; p < pages; ++p) {
                    SearchJob job;
                    job.engine = engine;
                    job.page = p;
                    job.keyword = k;
                    job.url = CString("k" + std::to_string(k) + "e" + std::to_string(engine) + "p" +
                                      std::to_string(p));
                    m_jobs.push_back(job);
                }
    }
    JobScheduler::Source Source() {
        return [this]() -> std::optional<SearchJob> {
            if (m_jobs.empty()) return std::nullopt;
            SearchJob job = m_jobs.front();
            m_jobs.pop_front();
            return job;
        };
    }

private:
    std::deque<SearchJob> m_jobs;
};

struct Taken {
    SearchJob job;
    Clock::time_point at;
};

const std::atomic<bool> kGoOn{false};

// A time taken after Take returned can be late by however long the loaded machine kept that
// thread from running; pacing is still plain next to gaps of none.
constexpr auto kClockLag = 30ms;

PacingRules Paced(std::chrono::milliseconds interval) {
    PacingRules rules;
    rules.interval = interval;
    return rules;
}

PacingRules BackingOff(std::chrono::milliseconds firstPause) {
    PacingRules rules;
    rules.backOff = true;
    rules.firstPause = firstPause;
    rules.maxPause = firstPause * 4;
    return rules;
}

// Takes every job from `workers` threads, finishing each at once; returns them in order taken.
std::vector<Taken> TakeAll(JobScheduler& scheduler, Sequence& sequence, int workers) {
    std::mutex mutex;
    std::vector<Taken> taken;
    const JobScheduler::Source source = sequence.Source();
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            while (std::optional<SearchJob> job = scheduler.Take(source, kGoOn)) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    taken.push_back({*job, Clock::now()});
                }
                scheduler.Finish(*job);
            }
        });
    for (std::thread& t : threads) t.join();
    return taken;
}

TEST(JobSchedulerTest, WithoutPacingTheSequenceGoesOutInItsOrder) {
    JobScheduler scheduler;
    scheduler.Reset(PacingRules(), {kEngineBaidu, kEngineBing});
    Sequence sequence(2, {kEngineBaidu, kEngineBing}, 3);
    const std::vector<Taken> taken = TakeAll(scheduler, sequence, 1);
    ASSERT_EQ(taken.size(), 12u);
    EXPECT_EQ(taken[0].job.url, "k0e1p0");
    EXPECT_EQ(taken[3].job.url, "k0e3p0");
    EXPECT_EQ(taken[11].job.url, "k1e3p2");
    EXPECT_EQ(scheduler.EarliestUnfinishedKeyword(), std::nullopt);
}

// Pages of one engine go out at least the interval apart, less the jitter; while one engine
// waits, the workers take the other's pages.
TEST(JobSchedulerThreadTest, PacesEachEngineAndTakesAnotherMeanwhile) {
    constexpr auto kInterval = 120ms;
    JobScheduler scheduler;
    scheduler.Reset(Paced(kInterval), {kEngineBaidu, kEngineBing});
    Sequence sequence(1, {kEngineBaidu, kEngineBing}, 4);
    const std::vector<Taken> taken = TakeAll(scheduler, sequence, 4);
    ASSERT_EQ(taken.size(), 8u);
    std::map<int, std::vector<Taken>> byEngine;
    for (const Taken& t : taken) byEngine[t.job.engine].push_back(t);
    for (const auto& [engine, pages] : byEngine) {
        ASSERT_EQ(pages.size(), 4u);
        for (size_t i = 1; i < pages.size(); ++i) {
            EXPECT_GE(pages[i].at - pages[i - 1].at, kInterval * 3 / 4 - kClockLag)
                << engine << " page " << i;
            EXPECT_EQ(pages[i].job.page, static_cast<int>(i)) << "each engine's pages in order";
        }
    }
    EXPECT_LT(byEngine[kEngineBing][0].at, byEngine[kEngineBaidu][1].at)
        << "Bing's first page did not wait for Baidu's interval";
}

// A request whose connection took long to open does not go out right behind the next one: the
// requests themselves are spaced, whichever connection is ready first.
TEST(JobSchedulerThreadTest, RequestsAreSpacedWhenTheyAreSent) {
    constexpr auto kInterval = 100ms;
    JobScheduler scheduler;
    scheduler.Reset(Paced(kInterval), {kEngineBaidu});
    Sequence sequence(1, {kEngineBaidu}, 2);
    const JobScheduler::Source source = sequence.Source();
    SearchJob slow = *scheduler.Take(source, kGoOn);
    SearchJob quick = *scheduler.Take(source, kGoOn);
    ASSERT_EQ(scheduler.WaitToSend(quick, kGoOn), SendTurn::kGo);
    const Clock::time_point quickSent = Clock::now();
    ASSERT_EQ(scheduler.WaitToSend(slow, kGoOn), SendTurn::kGo);
    EXPECT_GE(Clock::now() - quickSent, kInterval * 3 / 4 - kClockLag);
    EXPECT_GE(slow.gap, kInterval * 3 / 4);
    EXPECT_LE(slow.gap, kInterval * 5 / 4);
}

// What ends the wait of a job taken before something happened to its engine, and what becomes of
// it: nothing of a paused or given-up engine goes out, and a job never sent is never finished.
struct WaitEndCase {
    const char* name;
    enum { kBlock, kGiveUp, kStop } event;
    SendTurn turn;
    int skipped;
};

class WaitToSendThreadTest : public ::testing::TestWithParam<WaitEndCase> {};

TEST_P(WaitToSendThreadTest, AJobWaitingForItsMomentIsNeverSentAfterIt) {
    const WaitEndCase& c = GetParam();
    constexpr auto kInterval = 400ms;
    JobScheduler scheduler;
    PacingRules rules = BackingOff(200ms);
    rules.interval = kInterval;
    if (c.event == WaitEndCase::kGiveUp) rules.giveUpAfter = 1;
    scheduler.Reset(rules, {kEngineBaidu});
    Sequence sequence(1, {kEngineBaidu}, 2);
    const JobScheduler::Source source = sequence.Source();
    std::atomic<bool> stop{false};

    // Both taken; the second is sent first, so the first must wait a whole interval after it.
    SearchJob first = *scheduler.Take(source, kGoOn);
    SearchJob second = *scheduler.Take(source, kGoOn);
    ASSERT_EQ(scheduler.WaitToSend(second, kGoOn), SendTurn::kGo);
    const Clock::time_point sent = Clock::now();
    auto waiting =
        std::async(std::launch::async, [&] { return scheduler.WaitToSend(first, stop); });
    ASSERT_EQ(waiting.wait_for(100ms), std::future_status::timeout);

    if (c.event == WaitEndCase::kStop) {
        stop = true;
        scheduler.WakeAll();
    } else {
        scheduler.Judge(second, JobAnswer::kBlocked, nullptr);
    }
    EXPECT_EQ(waiting.get(), c.turn);
    EXPECT_LT(Clock::now() - sent, first.gap) << "the wait ended when the engine's state changed";
    EXPECT_EQ(scheduler.Skipped(kEngineBaidu), c.skipped);
    EXPECT_EQ(scheduler.EarliestUnfinishedKeyword(), 0) << "nothing was read";

    // After a pause, the held-back page goes first, in the sequence's order, then the blocked one.
    std::vector<std::string> after;
    while (std::optional<SearchJob> job = scheduler.Take(source, stop)) {
        after.push_back(job->url.str());
        EXPECT_GE(Clock::now() - sent, 200ms) << "taken during the pause";
        scheduler.Finish(*job);
    }
    const std::vector<std::string> expected = c.event == WaitEndCase::kBlock
                                                  ? std::vector<std::string>{"k0e1p0", "k0e1p1"}
                                                  : std::vector<std::string>{};
    EXPECT_EQ(after, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Events, WaitToSendThreadTest,
    ::testing::Values(WaitEndCase{"BlockJudged", WaitEndCase::kBlock, SendTurn::kHeldBack, 0},
                      WaitEndCase{"EngineGivenUp", WaitEndCase::kGiveUp, SendTurn::kHeldBack, 1},
                      WaitEndCase{"Stop", WaitEndCase::kStop, SendTurn::kStopped, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Requests on their way when a block is judged: a block in their answers is the same block and
// is asked again after the pause, uncounted; a good answer says nothing of the engine since.
TEST(JobSchedulerTest, AnswersToRequestsSentBeforeThePauseDoNotMoveTheRow) {
    JobScheduler scheduler;
    scheduler.Reset(BackingOff(50ms), {kEngineBaidu});
    Sequence sequence(1, {kEngineBaidu}, 3);
    const JobScheduler::Source source = sequence.Source();
    std::vector<SearchJob> sent;
    for (int i = 0; i < 3; ++i) {
        sent.push_back(*scheduler.Take(source, kGoOn));
        ASSERT_EQ(scheduler.WaitToSend(sent.back(), kGoOn), SendTurn::kGo);
    }
    BackOffNotice notice;
    EXPECT_TRUE(scheduler.Judge(sent[0], JobAnswer::kBlocked, &notice));
    EXPECT_EQ(notice.blocksInRow, 1);
    EXPECT_TRUE(scheduler.Judge(sent[1], JobAnswer::kBlocked, &notice)) << "asked again";
    EXPECT_EQ(notice.kind, BackOffNotice::kNone) << "no second pause";
    EXPECT_FALSE(scheduler.Judge(sent[2], JobAnswer::kAnswered, &notice));
    scheduler.Finish(sent[2]);

    // After the pause: the blocked page once more, then the other, each sent now.
    SearchJob retry = *scheduler.Take(source, kGoOn);
    EXPECT_EQ(retry.url, "k0e1p0");
    EXPECT_TRUE(retry.retry);
    ASSERT_EQ(scheduler.WaitToSend(retry, kGoOn), SendTurn::kGo);
    EXPECT_FALSE(scheduler.Judge(retry, JobAnswer::kBlocked, &notice));
    EXPECT_EQ(notice.blocksInRow, 2) << "neither one more for page 1 nor none after page 2";
    EXPECT_EQ(notice.pause, 100ms);
    scheduler.Finish(retry);
    const SearchJob other = *scheduler.Take(source, kGoOn);
    EXPECT_EQ(other.url, "k0e1p1");
    EXPECT_FALSE(other.retry) << "its block was never counted, so it keeps its second chance";
}

// A block pauses its engine: its pages are set aside, the other engine goes on, and when the
// pause ends the blocked page is asked once more, first.
TEST(JobSchedulerThreadTest, ABlockPausesItsEngineAndTheOtherGoesOn) {
    constexpr auto kPause = 300ms;
    JobScheduler scheduler;
    scheduler.Reset(BackingOff(kPause), {kEngineBaidu, kEngineBing});
    Sequence sequence(1, {kEngineBaidu, kEngineBing}, 3);
    const JobScheduler::Source source = sequence.Source();

    const SearchJob first = *scheduler.Take(source, kGoOn);
    ASSERT_EQ(first.url, "k0e1p0");
    BackOffNotice notice;
    const Clock::time_point blockedAt = Clock::now();
    EXPECT_TRUE(scheduler.Judge(first, JobAnswer::kBlocked, &notice)) << "asked again later";
    EXPECT_EQ(notice.kind, BackOffNotice::kPaused);
    EXPECT_EQ(notice.pause, kPause);
    EXPECT_EQ(notice.engine, kEngineBaidu);

    // Bing's three pages come at once; Baidu's wait.
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) {
        const SearchJob job = *scheduler.Take(source, kGoOn);
        order.push_back(job.url.str());
        scheduler.Judge(job, JobAnswer::kAnswered, nullptr);
        scheduler.Finish(job);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"k0e3p0", "k0e3p1", "k0e3p2"}));
    EXPECT_LT(Clock::now() - blockedAt, kPause);
    EXPECT_EQ(scheduler.EarliestUnfinishedKeyword(), 0) << "Baidu's pages are set aside";

    const SearchJob retry = *scheduler.Take(source, kGoOn);
    EXPECT_GE(Clock::now() - blockedAt, kPause);
    EXPECT_EQ(retry.url, "k0e1p0");
    EXPECT_TRUE(retry.retry);
    // Blocked again: the pause doubles, and the page is not asked a third time.
    EXPECT_FALSE(scheduler.Judge(retry, JobAnswer::kBlocked, &notice));
    EXPECT_EQ(notice.pause, kPause * 2);
    EXPECT_EQ(notice.blocksInRow, 2);
    scheduler.Finish(retry);
    const SearchJob next = *scheduler.Take(source, kGoOn);
    EXPECT_EQ(next.url, "k0e1p1");
    EXPECT_GE(Clock::now() - blockedAt, kPause * 3);
}

// Blocks in a row, retries included, give the engine up: its pages are skipped, the progress
// position stays at them, and the other engine still goes on.
TEST(JobSchedulerThreadTest, BlocksInARowGiveTheEngineUp) {
    JobScheduler scheduler;
    PacingRules rules = BackingOff(20ms);
    rules.giveUpAfter = 3;
    scheduler.Reset(rules, {kEngineBaidu, kEngineBing});
    Sequence sequence(3, {kEngineBaidu, kEngineBing}, 2);
    const JobScheduler::Source source = sequence.Source();
    std::vector<std::string> asked;
    BackOffNotice last;
    int givenUpNotices = 0;
    while (std::optional<SearchJob> job = scheduler.Take(source, kGoOn)) {
        asked.push_back(job->url.str());
        BackOffNotice notice;
        const JobAnswer answer =
            job->engine == kEngineBaidu ? JobAnswer::kBlocked : JobAnswer::kAnswered;
        const bool again = scheduler.Judge(*job, answer, &notice);
        if (notice.kind == BackOffNotice::kGivenUp) ++givenUpNotices;
        if (notice.kind != BackOffNotice::kNone) last = notice;
        if (!again) scheduler.Finish(*job);
    }
    EXPECT_EQ(givenUpNotices, 1) << "told once";
    EXPECT_EQ(last.kind, BackOffNotice::kGivenUp);
    EXPECT_TRUE(scheduler.GivenUp(kEngineBaidu));
    EXPECT_FALSE(scheduler.GivenUp(kEngineBing));
    // Baidu: page 0, its retry, page 1: three blocks. Bing: all six pages.
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                            [](const std::string& u) { return u.find("e1") != std::string::npos; }),
              3);
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                            [](const std::string& u) { return u.find("e3") != std::string::npos; }),
              6);
    EXPECT_EQ(scheduler.Skipped(kEngineBaidu), 4) << "keywords 1 and 2, two pages each";
    EXPECT_EQ(scheduler.EarliestUnfinishedKeyword(), 1) << "a resumed run asks for them again";
}

// The answer to a request sent now, after every pause so far began.
BackOffNotice JudgeFresh(JobScheduler& scheduler, SearchJob& job, JobAnswer answer) {
    BackOffNotice notice;
    job.sentAt = Clock::now();
    scheduler.Judge(job, answer, &notice);
    return notice;
}

SearchJob RetriedBaiduPage() {
    SearchJob job;
    job.engine = kEngineBaidu;
    job.retry = true;  // never set aside again: only the row is looked at
    return job;
}

TEST(JobSchedulerTest, PausesOfHalfAMinuteDoubleAndTheFifthBlockInARowGivesUp) {
    JobScheduler scheduler;
    PacingRules rules;
    rules.backOff = true;
    scheduler.Reset(rules, {kEngineBaidu});
    SearchJob job = RetriedBaiduPage();
    std::vector<std::chrono::milliseconds> pauses;
    for (int i = 0; i < 4; ++i) {
        const BackOffNotice notice = JudgeFresh(scheduler, job, JobAnswer::kBlocked);
        EXPECT_EQ(notice.kind, BackOffNotice::kPaused);
        pauses.push_back(notice.pause);
    }
    EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{30s, 60s, 120s, 240s}));
    EXPECT_EQ(JudgeFresh(scheduler, job, JobAnswer::kBlocked).kind, BackOffNotice::kGivenUp);
    EXPECT_TRUE(scheduler.GivenUp(kEngineBaidu));
}

TEST(JobSchedulerTest, PausesDoubleUpToTheirBoundAndAnAnswerStartsTheRowAgain) {
    JobScheduler scheduler;
    PacingRules rules = BackingOff(1ms);
    rules.giveUpAfter = 10;
    scheduler.Reset(rules, {kEngineBaidu});
    SearchJob job = RetriedBaiduPage();
    std::vector<std::chrono::milliseconds> pauses;
    for (int i = 0; i < 4; ++i)
        pauses.push_back(JudgeFresh(scheduler, job, JobAnswer::kBlocked).pause);
    EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{1ms, 2ms, 4ms, 4ms}));
    JudgeFresh(scheduler, job, JobAnswer::kNoAnswer);  // a time-out says nothing either way
    EXPECT_EQ(JudgeFresh(scheduler, job, JobAnswer::kBlocked).blocksInRow, 5);
    JudgeFresh(scheduler, job, JobAnswer::kAnswered);
    const BackOffNotice notice = JudgeFresh(scheduler, job, JobAnswer::kBlocked);
    EXPECT_EQ(notice.blocksInRow, 1);
    EXPECT_EQ(notice.pause, 1ms);
}

// A block no pause can end gives the engine up at its first page, even without back-off (the
// classic profile): the other engine goes on, the given-up engine's pages are skipped and stay
// unfinished, and only the first call tells of it.
TEST(JobSchedulerTest, GivingUpAtOnceSkipsTheEngineWithoutBackOff) {
    JobScheduler scheduler;
    scheduler.Reset(PacingRules(), {kEngineBaidu, kEngineGoogleHk});
    Sequence sequence(2, {kEngineGoogleHk, kEngineBaidu}, 2);
    const JobScheduler::Source source = sequence.Source();
    const SearchJob first = *scheduler.Take(source, kGoOn);
    ASSERT_EQ(first.engine, kEngineGoogleHk);
    BackOffNotice notice;
    scheduler.GiveUp(first, &notice);
    EXPECT_EQ(notice.kind, BackOffNotice::kGivenUp);
    EXPECT_EQ(notice.engine, kEngineGoogleHk);
    scheduler.GiveUp(first, &notice);
    EXPECT_EQ(notice.kind, BackOffNotice::kNone) << "told once";
    EXPECT_TRUE(scheduler.GivenUp(kEngineGoogleHk));
    std::vector<int> engines;
    while (std::optional<SearchJob> job = scheduler.Take(source, kGoOn)) {
        engines.push_back(job->engine);
        scheduler.Finish(*job);
    }
    EXPECT_EQ(engines, std::vector<int>(4, kEngineBaidu));
    EXPECT_EQ(scheduler.Skipped(kEngineGoogleHk), 3);
    EXPECT_EQ(scheduler.EarliestUnfinishedKeyword(), 0);
}

TEST(JobSchedulerThreadTest, StopEndsAWaitAtOnce) {
    JobScheduler scheduler;
    scheduler.Reset(Paced(60s), {kEngineBaidu});
    Sequence sequence(1, {kEngineBaidu}, 2);
    const JobScheduler::Source source = sequence.Source();
    ASSERT_TRUE(scheduler.Take(source, kGoOn));
    std::atomic<bool> stop{false};
    auto waiting = std::async(std::launch::async, [&] { return scheduler.Take(source, stop); });
    EXPECT_EQ(waiting.wait_for(200ms), std::future_status::timeout) << "the next page must wait";
    const Clock::time_point stoppedAt = Clock::now();
    stop = true;
    scheduler.WakeAll();
    EXPECT_FALSE(waiting.get());
    EXPECT_LT(Clock::now() - stoppedAt, 2s);
}

TEST(JobSchedulerTest, EarliestUnfinishedKeywordFollowsTheJobsInFlight) {
    JobScheduler scheduler;
    scheduler.Reset(PacingRules(), {kEngineBaidu});
    Sequence sequence(3, {kEngineBaidu}, 1);
    const JobScheduler::Source source = sequence.Source();
    const SearchJob k0 = *scheduler.Take(source, kGoOn);
    const SearchJob k1 = *scheduler.Take(source, kGoOn);
    EXPECT_EQ(scheduler.EarliestUnfinishedKeyword(), 0);
    scheduler.Finish(k0);
    EXPECT_EQ(scheduler.EarliestUnfinishedKeyword(), 1);
    scheduler.Finish(k1);
    EXPECT_EQ(scheduler.EarliestUnfinishedKeyword(), std::nullopt);
}

std::vector<std::string> Links(const std::string& page, int n) {
    std::vector<std::string> links;
    for (int i = 0; i < n; ++i) links.push_back(page + "/link" + std::to_string(i));
    return links;
}

// A results page's linked pages are taken before the next results page, in the order the page
// listed them, as jobs of depth 1 carrying its keyword and words; the page is finished only once
// every one of them is done, and never when one was cut short.
TEST(JobSchedulerTest, LinkedPagesComeFirstAndFinishTheirResultsPage) {
    JobScheduler scheduler;
    scheduler.Reset(PacingRules(), {kEngineBaidu});
    Sequence sequence(2, {kEngineBaidu}, 1);
    const JobScheduler::Source source = sequence.Source();
    SearchJob k0 = *scheduler.Take(source, kGoOn);
    k0.origin = std::make_shared<const FindOrigin>(FindOrigin{kEngineBaidu, "k0", {}, false});
    EXPECT_TRUE(scheduler.AddLinked(k0, Links("k0", 3)).empty());
    std::vector<SearchJob> linked;
    for (int i = 0; i < 3; ++i) linked.push_back(*scheduler.Take(source, kGoOn));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(linked[i].kind, JobKind::kLinkedPage);
        EXPECT_EQ(linked[i].url, CString("k0/link" + std::to_string(i)));
        EXPECT_EQ(linked[i].keyword, 0);
        EXPECT_EQ(linked[i].depth, 1);
        ASSERT_TRUE(linked[i].origin);
        EXPECT_TRUE(linked[i].origin->linkedPage);
        EXPECT_EQ(linked[i].origin->keyword, "k0");
    }
    const SearchJob k1 = *scheduler.Take(source, kGoOn);
    EXPECT_EQ(k1.url, "k1e1p0");
    scheduler.Finish(k1);
    scheduler.Done(linked[0], true);
    scheduler.Done(linked[2], true);
    EXPECT_EQ(scheduler.EarliestUnfinishedKeyword(), 0);
    scheduler.Done(linked[1], true);
    EXPECT_EQ(scheduler.EarliestUnfinishedKeyword(), std::nullopt);

    // One linked page cut short keeps its results page unfinished for good.
    scheduler.Reset(PacingRules(), {kEngineBaidu});
    Sequence again(1, {kEngineBaidu}, 1);
    const SearchJob page = *scheduler.Take(again.Source(), kGoOn);
    EXPECT_TRUE(scheduler.AddLinked(page, Links("p", 2)).empty());
    const SearchJob cut = *scheduler.Take(again.Source(), kGoOn);
    const SearchJob whole = *scheduler.Take(again.Source(), kGoOn);
    scheduler.Done(cut, false);
    scheduler.Done(whole, true);
    EXPECT_EQ(scheduler.EarliestUnfinishedKeyword(), 0);
    // A results page cut short is unfinished too.
    scheduler.Reset(PacingRules(), {kEngineBaidu});
    Sequence third(1, {kEngineBaidu}, 1);
    scheduler.Done(*scheduler.Take(third.Source(), kGoOn), false);
    EXPECT_EQ(scheduler.EarliestUnfinishedKeyword(), 0);
}

// The queue of linked pages is bounded: what it has no room for comes back, for the worker that
// read the page to fetch itself; those count toward its page as the queued ones do.
TEST(JobSchedulerTest, LinkedPagesBeyondTheQueuesRoomComeBackToTheReader) {
    JobScheduler scheduler;
    scheduler.Reset(PacingRules(), {kEngineBaidu});
    Sequence sequence(1, {kEngineBaidu}, 1);
    const JobScheduler::Source source = sequence.Source();
    const SearchJob page = *scheduler.Take(source, kGoOn);
    const int extra = 5;
    const std::vector<SearchJob> mine =
        scheduler.AddLinked(page, Links("p", static_cast<int>(kMaxQueuedLinkedPages) + extra));
    ASSERT_EQ(mine.size(), static_cast<size_t>(extra));
    EXPECT_EQ(mine[0].url, CString("p/link" + std::to_string(kMaxQueuedLinkedPages)));
    for (size_t i = 0; i < kMaxQueuedLinkedPages; ++i)
        scheduler.Done(*scheduler.Take(source, kGoOn), true);
    EXPECT_FALSE(scheduler.Take(source, kGoOn).has_value());
    EXPECT_EQ(scheduler.EarliestUnfinishedKeyword(), 0);
    for (const SearchJob& job : mine) scheduler.Done(job, true);
    EXPECT_EQ(scheduler.EarliestUnfinishedKeyword(), std::nullopt);
}

}  // namespace
