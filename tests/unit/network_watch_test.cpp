// The stop of a run that cannot reach the network: six name or connection failures in a row with
// nothing read before them stop it, and the pages of that stretch stay unfinished.
#include "run/network_watch.h"

#include <gtest/gtest.h>

namespace {

using O = PageOutcome;
using N = NetworkFault;

SearchJob Page(int keyword) {
    SearchJob job;
    job.keyword = keyword;
    job.engine = kEngineBaidu;
    return job;
}

TEST(NetworkWatchTest, TheSixthFailureInARowStopsTheRunAndHoldsEveryPage) {
    NetworkWatch watch;
    for (int i = 0; i < kNetworkDownAfter - 1; ++i) {
        const NetworkWatch::Step step = watch.See(Page(i), O::kFailed, N::kNoConnection);
        EXPECT_TRUE(step.hold);
        EXPECT_EQ(step.stop, N::kNone);
    }
    const NetworkWatch::Step sixth = watch.See(Page(5), O::kFailed, N::kNameUnresolved);
    EXPECT_TRUE(sixth.hold);
    EXPECT_EQ(sixth.stop, N::kNameUnresolved) << "the last failure's reason";
    EXPECT_EQ(watch.Down(), N::kNameUnresolved);
    // Pages still in flight fail too, or come back late: none lets the stretch go.
    EXPECT_TRUE(watch.See(Page(6), O::kFailed, N::kNoConnection).hold);
    EXPECT_EQ(watch.See(Page(6), O::kFailed, N::kNoConnection).stop, N::kNone) << "stopped once";
    EXPECT_TRUE(watch.See(Page(7), O::kRead, N::kNone).finish.empty());
}

// Anything else between the failures means the network is there: the held pages go as the
// failures they were, and the row starts again.
struct BreakCase {
    const char* name;
    PageOutcome outcome;
    bool watchOver;  // a page read ends the watch for the run
};

class NetworkWatchBreakTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(NetworkWatchBreakTest, AnotherAnswerLetsTheStretchGo) {
    const BreakCase& c = GetParam();
    NetworkWatch watch;
    for (int i = 0; i < kNetworkDownAfter - 1; ++i)
        (void)watch.See(Page(i), O::kFailed, N::kNoConnection);
    const NetworkWatch::Step broken = watch.See(Page(9), c.outcome, N::kNone);
    EXPECT_FALSE(broken.hold);
    EXPECT_EQ(broken.finish.size(), static_cast<size_t>(kNetworkDownAfter - 1));
    for (int i = 0; i < kNetworkDownAfter; ++i) {
        const NetworkWatch::Step step = watch.See(Page(10 + i), O::kFailed, N::kNoConnection);
        EXPECT_EQ(step.hold, !c.watchOver);
        EXPECT_EQ(step.stop,
                  c.watchOver || i + 1 < kNetworkDownAfter ? N::kNone : N::kNoConnection);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, NetworkWatchBreakTest,
                         ::testing::Values(BreakCase{"Read", O::kRead, true},
                                           BreakCase{"Blocked", O::kBlocked, false},
                                           BreakCase{"NoResults", O::kNoResults, false},
                                           BreakCase{"OtherFailure", O::kFailed, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
