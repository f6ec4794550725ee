#include "engine/body_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/page_fetcher.h"
#include "support/loopback_server.h"
#include "support/proxy_env.h"

namespace {

TEST(BodyBudgetTest, GrantsWhatIsLeftAndNeverMore) {
    auto budget = std::make_shared<BodyBudget>(100);
    BodyLease first(budget);
    EXPECT_EQ(first.Take(60), 60u);
    BodyLease second(budget);
    EXPECT_EQ(second.Take(60), 40u) << "cut where the budget ends";
    EXPECT_EQ(second.Take(1), 0u);
    EXPECT_EQ(budget->Left(), 0u);
    first.Release();
    EXPECT_EQ(budget->Left(), 60u);
    {
        BodyLease moved = std::move(second);
        EXPECT_EQ(second.held(), 0u);
        EXPECT_EQ(moved.held(), 40u);
    }
    EXPECT_EQ(budget->Left(), 100u) << "a lease gives its bytes back when it ends";
}

TEST(BodyBudgetTest, WithoutABudgetALeaseOnlyCounts) {
    BodyLease lease;
    EXPECT_EQ(lease.Take(1u << 30), 1u << 30);
    EXPECT_EQ(lease.held(), 1u << 30);
}

// Many workers taking and giving at once never hold more than the budget together, and every
// byte comes back.
TEST(BodyBudgetThreadTest, ManyLeasesNeverExceedTheBudget) {
    constexpr size_t kBudget = 1 << 20;
    auto budget = std::make_shared<BodyBudget>(kBudget);
    std::atomic<size_t> held{0};
    std::atomic<size_t> most{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 2000; ++round) {
                BodyLease lease(budget);
                const size_t got = lease.Take(100'000);
                const size_t now = held.fetch_add(got) + got;
                size_t seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                held.fetch_sub(got);
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_LE(most.load(), kBudget);
    EXPECT_EQ(budget->Left(), kBudget);
}

// ---- the budget of a run's fetches ---------------------------------------------------------

constexpr size_t kFetchBudget = 1 << 20;

// Linked pages that never end, fetched by workers that share one budget far below the size cap.
class EndlessPagesTest : public ::testing::Test {
protected:
    EndlessPagesTest()
        : server([](const LoopbackRequest&, LoopbackConnection& c) {
              if (!c.Send("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"))
                  return;
              const std::string chunk(65536, 'e');
              while (c.Send(chunk)) {
              }
          }) {
        server.Start();
        context->profile = RequestProfile::kClassic;
        context->fetch.budget = budget;
    }

    FetchedLinkedPage Fetch() {
        PageFetcher fetcher(context);
        return fetcher.FetchLinked(CString(server.Url("/endless")));
    }

    ScopedProxyEnv env;
    LoopbackServer server;
    std::shared_ptr<BodyBudget> budget = std::make_shared<BodyBudget>(kFetchBudget);
    std::shared_ptr<RequestContext> context = std::make_shared<RequestContext>();
};

// A page cut by the budget is kept as far as it came, like one cut at the cap, and is no failure;
// a page fetched while the budget is spent comes back at once, empty; a harvested page gives its
// bytes back for the next.
TEST_F(EndlessPagesTest, APageCutByTheBudgetIsKeptAndTheNextNeverWaits) {
    FetchedLinkedPage first = Fetch();
    EXPECT_EQ(first.failure, FetchFailure::kNone);
    EXPECT_EQ(first.body.size(), kFetchBudget);
    EXPECT_EQ(std::string_view(first.body).find_first_not_of('e'), std::string_view::npos);
    EXPECT_EQ(first.lease.held(), kFetchBudget);

    const auto start = std::chrono::steady_clock::now();
    const FetchedLinkedPage starved = Fetch();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(starved.failure, FetchFailure::kNone);
    EXPECT_TRUE(starved.body.empty());

    first = FetchedLinkedPage();
    EXPECT_EQ(budget->Left(), kFetchBudget);
    EXPECT_EQ(Fetch().body.size(), kFetchBudget);
}

class EndlessPagesThreadTest : public EndlessPagesTest {};

// Many workers at once: together they never keep more than the budget, none waits for
// another, and every byte is given back once their pages are dropped.
TEST_F(EndlessPagesThreadTest, WorkersTogetherKeepNoMoreThanTheBudget) {
    constexpr int kWorkers = 16;
    std::vector<FetchedLinkedPage> pages(kWorkers);
    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i)
        workers.emplace_back([this, &pages, i] { pages[static_cast<size_t>(i)] = Fetch(); });
    for (std::thread& t : workers) t.join();
    size_t kept = 0;
    for (const FetchedLinkedPage& page : pages) {
        EXPECT_EQ(page.failure, FetchFailure::kNone);
        EXPECT_EQ(page.body.size(), page.lease.held());
        kept += page.body.size();
    }
    EXPECT_LE(kept, kFetchBudget);
    EXPECT_GT(kept, 0u);
    pages.clear();
    EXPECT_EQ(budget->Left(), kFetchBudget);
}

}  // namespace
