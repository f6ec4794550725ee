// What a run's pages come to, and how the counts are told.
#include "engine/run_counts.h"

#include <gtest/gtest.h>

#include "engine/run_report.h"
#include "text/code_page.h"

namespace {

struct OutcomeCase {
    const char* name;
    long status;
    FetchFailure failure;
    bool cut;
    PageVerdict verdict;
    PageOutcome outcome;
};

class ResultsOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

// Each row checks which of five outcomes ResultsOutcome gives for a fetch. A timeout, a failed
// connection or an abort gives kFailed even with a results or blocked verdict. An HTTP status
// failure gives kBlocked when the verdict is blocked (429) and kFailed otherwise (503).
TEST_P(ResultsOutcomeTest, OneOfTheFive) {
    const OutcomeCase& c = GetParam();
    FetchedResultsPage page;
    page.status = c.status;
    page.failure = c.failure;
    // A page cut short with no failure counts as kRead even when its markup is unrecognised, as
    // the cut_at_the_cap row shows.
    page.cut = c.cut;
    EXPECT_EQ(ResultsOutcome(page, c.verdict), c.outcome);
}

using F = FetchFailure;
using V = PageVerdict;
using O = PageOutcome;

// The lambda turns each row's name into the test's suffix, so a failing row is reported by name.
INSTANTIATE_TEST_SUITE_P(
    Pages, ResultsOutcomeTest,
    ::testing::Values(
        OutcomeCase{"results", 200, F::kNone, false, V::kResults, O::kRead},
        OutcomeCase{"no_results", 200, F::kNone, false, V::kNoResults, O::kNoResults},
        OutcomeCase{"captcha", 200, F::kNone, false, V::kBlocked, O::kBlocked},
        OutcomeCase{"rate_limited_status", 429, F::kHttpStatus, false, V::kBlocked, O::kBlocked},
        OutcomeCase{"unknown_markup", 200, F::kNone, false, V::kUnrecognised, O::kUnrecognised},
        OutcomeCase{"server_error", 503, F::kHttpStatus, false, V::kUnrecognised, O::kFailed},
        OutcomeCase{"no_network", 0, F::kConnect, false, V::kUnrecognised, O::kFailed},
        OutcomeCase{"stalled_half_way", 200, F::kTimeout, false, V::kResults, O::kFailed},
        OutcomeCase{"cut_at_the_cap", 200, F::kNone, true, V::kUnrecognised, O::kRead},
        OutcomeCase{"ended_by_closing", 200, F::kAborted, false, V::kBlocked, O::kFailed}),
    [](const auto& info) { return std::string(info.param.name); });

// Eight results pages across two engines: Baidu gets each outcome once plus a second timeout (six
// pages), Sogou one antispider block and one TLS failure (two). The link, find and
// protected-address counts are plain fields and are set directly.
RunCounts Sample() {
    RunCounts counts;
    CountResultsPage(counts, kEngineBaidu, O::kRead, F::kNone);
    CountResultsPage(counts, kEngineBaidu, O::kNoResults, F::kNone);
    // The optional BlockKind is what adds "（验证码页 1）" after the block count in the report lines.
    CountResultsPage(counts, kEngineBaidu, O::kBlocked, F::kNone, BlockKind::kCaptcha);
    CountResultsPage(counts, kEngineBaidu, O::kUnrecognised, F::kNone);
    CountResultsPage(counts, kEngineBaidu, O::kFailed, F::kTimeout);
    CountResultsPage(counts, kEngineBaidu, O::kFailed, F::kTimeout);
    CountResultsPage(counts, kEngineSogou, O::kBlocked, F::kNone, BlockKind::kAntispider);
    CountResultsPage(counts, kEngineSogou, O::kFailed, F::kTls);
    // These give the pane's "链接 7/9": fetched over fetched plus failed, 7 of 7 + 2.
    counts.linkedFetched = 7;
    counts.linkedFailed = 2;
    counts.finds = 12;
    counts.protectedAddresses = 3;
    return counts;
}

// Requested sums the five outcome counts: for Baidu 1 + 1 + 1 + 1 + 2 = 6. Failed is the total of
// the per-failure array, which is indexed by the FetchFailure value. ResultsRequested adds up the
// engines (6 + 2 = 8), and ResultsRead counts Baidu's single read page.
TEST(RunCountsTest, RequestedIsTheSumOfTheFiveOutcomes) {
    const RunCounts counts = Sample();
    const EngineCounts& baidu = counts.Of(kEngineBaidu);
    EXPECT_EQ(baidu.Requested(), 6);
    EXPECT_EQ(baidu.Failed(), 2);
    EXPECT_EQ(baidu.failed[static_cast<size_t>(F::kTimeout)], 2);
    EXPECT_EQ(counts.ResultsRequested(), 8);
    EXPECT_EQ(counts.ResultsRead(), 1);
    EXPECT_EQ(counts.Of(kEngineGoogleHk).Requested(), 0);
    // An engine number outside the table gives empty counts.
    EXPECT_EQ(counts.Of(99).Requested(), 0) << "no engine, nothing counted";
}

// The per-engine line gives pages requested, then each outcome. A block's kind shows in
// parentheses only when one was counted, and an engine with no pages still gets a full line of
// zeros.
TEST(RunReportTest, TheLinePerEngineScriptsRead) {
    const RunCounts counts = Sample();
    EXPECT_EQ(Utf8(EngineCountsLine(kEngineBaidu, counts.Of(kEngineBaidu))),
              "百度：结果页 6，成功 1，无结果 1，被拦截 1（验证码页 1），无法识别 1，失败 2");
    EXPECT_EQ(Utf8(EngineCountsLine(kEngineSo360, counts.Of(kEngineSo360))),
              "360搜索：结果页 0，成功 0，无结果 0，被拦截 0，无法识别 0，失败 0");
}

// Unlike EngineCountsLine, the tooltip adds the failure kinds in parentheses. For a given-up
// engine it adds the pages skipped after "；". The pane shows results pages read over requested,
// 1/8.
TEST(RunReportTest, PaneAndTooltip) {
    RunCounts counts = Sample();
    counts.engines[kEngineSogou].givenUp = true;
    counts.engines[kEngineSogou].skipped = 30;
    EXPECT_EQ(Utf8(CountsPaneText(counts)), "结果页 1/8 链接 7/9");
    EXPECT_EQ(
        Utf8(CountsTipText(counts, {kEngineBaidu, kEngineSogou})),
        "百度：结果页 6，成功 1，无结果 1，被拦截 1（验证码页 1），无法识别 1，失败 2（超时 2）\n"
        "搜狗：结果页 2，成功 0，无结果 0，被拦截 1（反爬虫页 1），无法识别 0，失败 1（TLS 1）；"
        "已放弃，跳过 30 页\n"
        "链接页：成功 7，失败 2\n"
        "找到地址 12\n"
        "受保护的地址 3");
}

// An engine is named only if it requested pages and read none. Baidu read one, Google requested
// none, and Sogou requested two and read none.
TEST(RunReportTest, TellsOnlyEnginesThatReadNothing) {
    RunCounts counts = Sample();
    EXPECT_EQ(EnginesThatReadNothing(counts, {kEngineBaidu, kEngineGoogleHk, kEngineSogou}),
              (std::vector<int>{kEngineSogou}))
        << "Baidu read a page; Google asked for none";
    const std::string message = Utf8(ReadNothingMessage(counts, {kEngineBaidu, kEngineSogou}));
    EXPECT_NE(message.find("搜狗：结果页 2，成功 0，无结果 0，被拦截 1（反爬虫页 1），无法识别 0，"
                           "失败 1"),
              std::string::npos)
        << message;
    // The advice here is about network settings and the search interval, and Baidu, which read a
    // page, is left out.
    EXPECT_NE(message.find("网络设置"), std::string::npos);
    EXPECT_NE(message.find("搜索间隔"), std::string::npos);
    EXPECT_EQ(message.find("百度"), std::string::npos);

    // Pages a closing cut off are nothing to tell about.
    RunCounts closing;
    // A lone aborted page gives an empty message. Once a connection failure is counted for the
    // same engine, there is something to tell.
    CountResultsPage(closing, kEngineBing, O::kFailed, F::kAborted);
    EXPECT_TRUE(ReadNothingMessage(closing, {kEngineBing}).IsEmpty());
    CountResultsPage(closing, kEngineBing, O::kFailed, F::kConnect);
    EXPECT_FALSE(ReadNothingMessage(closing, {kEngineBing}).IsEmpty());
}

// What to try is matched to what kept each engine from its results: no advice on threads or the
// interval for a page that wants its scripts run, the proxy settings for a network not reached.
struct AdviceCase {
    // The texts in said must all appear in the message, and those in notSaid must not.
    const char* name;
    PageOutcome outcome;
    FetchFailure failure;
    BlockKind block;
    std::vector<const char*> said;
    std::vector<const char*> notSaid;
};

// Gives googletest the case name to print instead of the struct's bytes.
void PrintTo(const AdviceCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadNothingAdviceTest : public ::testing::TestWithParam<AdviceCase> {};

TEST_P(ReadNothingAdviceTest, MatchesTheCause) {
    const AdviceCase& c = GetParam();
    RunCounts counts;
    // Three identical pages, so each cause's count shows as 3, e.g. "（验证码页 3）".
    for (int i = 0; i < 3; ++i)
        CountResultsPage(counts, kEngineGoogleHk, c.outcome, c.failure, c.block);
    const std::string message = Utf8(ReadNothingMessage(counts, {kEngineGoogleHk}));
    for (const char* text : c.said) EXPECT_NE(message.find(text), std::string::npos) << message;
    for (const char* text : c.notSaid) EXPECT_EQ(message.find(text), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Causes, ReadNothingAdviceTest,
                         ::testing::Values(AdviceCase{"JavaScript",
                                                      O::kBlocked,
                                                      F::kNone,
                                                      BlockKind::kJavaScript,
                                                      {"（JavaScript页 3）",
                                                       "谷歌只向运行JavaScript的浏览器返回结果页",
                                                       "请改用其他搜索引擎"},
                                                      {"线程", "搜索间隔", "代理"}},
                                           AdviceCase{"Captcha",
                                                      O::kBlocked,
                                                      F::kNone,
                                                      BlockKind::kCaptcha,
                                                      {"（验证码页 3）", "加大搜索间隔",
                                                       "减少从同一网络地址发起的运行", "设置代理"},
                                                      {"JavaScript", "线程"}},
                                           AdviceCase{"Network",
                                                      O::kFailed,
                                                      F::kConnect,
                                                      BlockKind::kNone,
                                                      {"（无法连接 3）", "检查代理设置"},
                                                      {"JavaScript", "线程", "搜索间隔"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A blocked outcome with a kind is logged as "blocked:" plus that kind. A 429 block is named by
// its status instead.
TEST(RunReportTest, LogNamesTheKindOfBlock) {
    EXPECT_STREQ(OutcomeLogName(O::kBlocked, V::kBlocked, F::kNone, BlockKind::kCaptcha),
                 "blocked:captcha");
    EXPECT_STREQ(
        OutcomeLogName(O::kBlocked, V::kBlocked, F::kHttpStatus, BlockKind::kTooManyRequests),
        "blocked:http-429");
    EXPECT_STREQ(OutcomeLogName(O::kRead, V::kResults, F::kNone, BlockKind::kNone), "results");
}

// The pause shows in whole seconds, so 1,500 ms appears as 2 seconds. The notice's count appears
// only in the given-up text ("连续5次"). A JavaScript give-up says why the engine is dropped instead
// of that it was blocked. A default-constructed notice gives the empty text.
TEST(RunReportTest, BackOffNotices) {
    EXPECT_EQ(Utf8(BackOffText(
                  {BackOffNotice::kPaused, kEngineBaidu, std::chrono::milliseconds(30'000), 1})),
              "百度被拦截，暂停30秒");
    EXPECT_EQ(Utf8(BackOffText({BackOffNotice::kPaused, kEngineBaidu,
                                std::chrono::milliseconds(60'000), 2, BlockKind::kCaptcha})),
              "百度被拦截（验证码页），暂停60秒");
    EXPECT_EQ(
        Utf8(BackOffText({BackOffNotice::kGivenUp, kEngineSogou, {}, 5, BlockKind::kAntispider})),
        "搜狗连续5次被拦截（反爬虫页），本次运行不再搜索搜狗");
    EXPECT_EQ(
        Utf8(
            BackOffText({BackOffNotice::kGivenUp, kEngineGoogleHk, {}, 1, BlockKind::kJavaScript})),
        "谷歌只向运行JavaScript的浏览器返回结果页，本程序不运行网页脚本，本次运行不再搜索谷歌");
    EXPECT_EQ(Utf8(BackOffText(
                  {BackOffNotice::kPaused, kEngineBing, std::chrono::milliseconds(1'500), 2})),
              "必应被拦截，暂停2秒");
    EXPECT_EQ(Utf8(BackOffText({BackOffNotice::kGivenUp, kEngineSogou, {}, 5})),
              "搜狗连续5次被拦截，本次运行不再搜索搜狗");
    EXPECT_TRUE(BackOffText(BackOffNotice()).IsEmpty());
}

}  // namespace
