// The pacing of the hosts linked pages come from: requests in flight per host, the interval
// between two starts, and a table that forgets idle hosts.
#include "engine/host_pacing.h"

#include <gtest/gtest.h>

#include <future>

#include "engine/job_scheduler.h"

namespace {

using namespace std::chrono_literals;
using Clock = HostPacing::Clock;

HostPacingRules Rules(std::chrono::milliseconds interval) {
    HostPacingRules rules;
    rules.interval = interval;
    return rules;
}

TEST(HostPacingTest, HostKeysIgnoreCaseAndPortAndTellHostsApart) {
    EXPECT_EQ(HostKeyOf("http://Shop.Example.com/a"), HostKeyOf("https://shop.example.com:8443/b"));
    EXPECT_NE(HostKeyOf("http://shop.example.com/"), HostKeyOf("http://www.shop.example.com/"));
    EXPECT_EQ(HostKeyOf("not a url"), 0u);
    EXPECT_EQ(HostKeyOf("mailto:a@b.cn"), 0u);
}

// Two requests at once at most, and each start one interval (give or take a quarter) after the
// one before, whichever ends first.
TEST(HostPacingTest, TwoInFlightAndOneIntervalBetweenStarts) {
    HostPacing pacing;
    pacing.Reset(Rules(100ms));
    const uint64_t host = HostKeyOf("http://a.com.cn/");
    const Clock::time_point t0 = Clock::now();
    ASSERT_TRUE(pacing.Ready(host, t0));
    pacing.Begin(host, t0, 0.0);  // the shortest gap: 75 ms
    EXPECT_FALSE(pacing.Ready(host, t0 + 74ms));
    EXPECT_EQ(pacing.ReadyAt(host), t0 + 75ms);
    EXPECT_TRUE(pacing.Ready(host, t0 + 75ms));
    EXPECT_TRUE(pacing.Ready(HostKeyOf("http://b.com.cn/"), t0)) << "other hosts are not held";
    pacing.Begin(host, t0 + 75ms, 0.999);  // the longest: 125 ms
    EXPECT_FALSE(pacing.Ready(host, t0 + 10s)) << "two are in flight";
    EXPECT_EQ(pacing.ReadyAt(host), std::nullopt);
    pacing.End(host);
    EXPECT_FALSE(pacing.Ready(host, t0 + 199ms));
    EXPECT_TRUE(pacing.Ready(host, t0 + 200ms));
    // URLs without a host, and an interval of 0, are never held.
    EXPECT_TRUE(pacing.Ready(0, t0));
    pacing.Reset(Rules(0ms));
    for (int i = 0; i < 5; ++i) pacing.Begin(host, t0, 0.5);
    EXPECT_TRUE(pacing.Ready(host, t0));
}

// A run meets millions of hosts; the table keeps only those with a request in flight or an
// interval still running.
TEST(HostPacingTest, IdleHostsAreForgotten) {
    HostPacing pacing;
    pacing.Reset(Rules(10ms));
    const Clock::time_point t0 = Clock::now();
    const uint64_t busy = HostKeyOf("http://busy.com.cn/");
    pacing.Begin(busy, t0, 0.5);
    pacing.Begin(busy, t0, 0.5);
    for (int i = 0; i < 100'000; ++i) {
        const uint64_t host = HostKeyOf("http://h" + std::to_string(i) + ".com.cn/");
        const Clock::time_point at = t0 + std::chrono::milliseconds(i);
        pacing.Begin(host, at, 0.5);
        pacing.End(host);
    }
    EXPECT_LT(pacing.HostsKept(), 4096u);
    EXPECT_FALSE(pacing.Ready(busy, t0 + 1h)) << "a host with requests in flight is kept";
    pacing.End(busy);
    EXPECT_TRUE(pacing.Ready(busy, t0 + 1h));
}

const std::atomic<bool> kGoOn{false};


// One results page at a time from a list of keywords.
JobScheduler::Source Pages(std::vector<int>* left) {
    return [left]() -> std::optional<SearchJob> {
        if (left->empty()) return std::nullopt;
        SearchJob job;
        job.engine = kEngineBaidu;
        job.keyword = left->front();
        job.url = CString("results" + std::to_string(left->front()));
        left->erase(left->begin());
        return job;
    };
}

// While a host waits, a worker takes a linked page of another host, then a results page; the
// host's pages follow in their order once it may be asked again.
TEST(HostPacingThreadTest, WorkersTakeOtherJobsWhileAHostWaits) {
    JobScheduler scheduler;
    PacingRules rules;
    rules.hosts = Rules(60ms);
    scheduler.Reset(rules, {kEngineBaidu});
    std::vector<int> keywords = {0, 1};
    const JobScheduler::Source source = Pages(&keywords);
    const SearchJob results = *scheduler.Take(source, kGoOn);
    ASSERT_TRUE(scheduler
                    .AddLinked(results, {"http://a.com.cn/1", "http://a.com.cn/2",
                                         "http://b.com.cn/1", "http://a.com.cn/3"})
                    .empty());
    const Clock::time_point t0 = Clock::now();
    std::vector<SearchJob> taken;
    for (int i = 0; i < 3; ++i) taken.push_back(*scheduler.Take(source, kGoOn));
    EXPECT_EQ(taken[0].url, "http://a.com.cn/1");
    EXPECT_EQ(taken[1].url, "http://b.com.cn/1");
    EXPECT_EQ(taken[2].url, "results1") << "the next results page, not a wait for a.com.cn";
    scheduler.Finish(taken[2]);
    const SearchJob second = *scheduler.Take(source, kGoOn);
    EXPECT_EQ(second.url, "http://a.com.cn/2");
    EXPECT_GE(Clock::now() - t0, 45ms);
    // Two of a.com.cn in flight: its third page waits for one to end, however long the interval
    // has passed.
    std::atomic<bool> stop{false};
    auto third = std::async(std::launch::async, [&] { return scheduler.Take(source, stop); });
    EXPECT_EQ(third.wait_for(150ms), std::future_status::timeout);
    scheduler.Done(taken[0], true);
    ASSERT_EQ(third.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(third.get()->url, "http://a.com.cn/3");
}

// A linked page the queue had no room for waits for its host in the worker that runs it; Stop
// ends the wait.
TEST(HostPacingThreadTest, PagesTheWorkerRunsItselfWaitForTheirHostToo) {
    JobScheduler scheduler;
    PacingRules rules;
    rules.hosts = Rules(10'000ms);
    scheduler.Reset(rules, {kEngineBaidu});
    std::vector<int> keywords = {0};
    const JobScheduler::Source source = Pages(&keywords);
    const SearchJob results = *scheduler.Take(source, kGoOn);
    std::vector<std::string> links;
    for (size_t i = 0; i < kMaxQueuedLinkedPages; ++i)
        links.push_back("http://q.com.cn/" + std::to_string(i));
    links.push_back("http://a.com.cn/1");
    links.push_back("http://a.com.cn/2");
    std::vector<SearchJob> mine = scheduler.AddLinked(results, links);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_TRUE(scheduler.WaitForHost(mine[0], kGoOn));
    EXPECT_TRUE(mine[0].hostBegun);
    std::atomic<bool> stop{false};
    auto waiting =
        std::async(std::launch::async, [&] { return scheduler.WaitForHost(mine[1], stop); });
    EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
    stop = true;
    scheduler.WakeAll();
    ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
}

}  // namespace
