// A run's share done and time left, from its pages and its counts.
#include "run/run_progress.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(RunProgressTest, PagesOfARunFromItsSettings) {
    RunSettings settings;
    PackedTextList keywords;
    for (const char* k : {"a", "b", "c", "d"}) keywords.Add(k);
    settings.keywords = std::make_shared<const PackedTextList>(std::move(keywords));
    settings.startKeyword = 1;  // a resumed run: three keywords left
    settings.additions = {"x", "y"};
    settings.engines = {kEngineBaidu, kEngineBing};
    settings.pagesPerKeyword = 5;
    EXPECT_EQ(ResultsPagesOf(settings), 3 * 3 * 2 * 5);
}

TEST(RunProgressTest, ShareAndTimeLeft) {
    RunCounts counts;
    EXPECT_EQ(ProgressText(ProgressOf(80, counts, 0s)), "0%") << "nothing known of the time";
    counts.engines[kEngineBaidu].read = 10;
    counts.engines[kEngineGoogleHk].blocked = 1;
    counts.engines[kEngineGoogleHk].skipped = 9;  // given up: its pages are done
    const RunProgress progress = ProgressOf(80, counts, 100s);
    EXPECT_EQ(progress.percent, 25);
    EXPECT_EQ(progress.left, 300s);
    EXPECT_EQ(ProgressText(progress), "25% 剩余 0:05:00");
    // Pages asked again after a block never make it more than the whole; hours pass 24.
    counts.engines[kEngineBaidu].blocked = 100;
    EXPECT_EQ(ProgressText(ProgressOf(80, counts, 100s)), "100% 剩余 0:00:00");
    counts = RunCounts();
    counts.engines[kEngineBaidu].read = 1;
    EXPECT_EQ(ProgressText(ProgressOf(1001, counts, 100s)), "0% 剩余 27:46:40");
    EXPECT_EQ(ProgressText(ProgressOf(80, counts, 0s)), "1%") << "no pace within the first second";
    EXPECT_EQ(ProgressText(ProgressOf(0, counts, 1s)), "0%");
}

}  // namespace
