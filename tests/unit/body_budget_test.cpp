#include "engine/body_budget.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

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

}  // namespace
