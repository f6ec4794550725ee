// velmora-cli against an engine that blocks it, told by the times its requests reach the engine:
// no request of a blocked engine goes out during its pause or after it was given up, while the
// other engine goes on. The browser profile (the one that backs off) over https, trusting the fake
// engine's certificate through --cacert; each new tunnel opens slowly, as over a long way, so
// that workers have pages taken and waiting for their connection when a block comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "e2e/cli_fixture.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool IsBaiduResults(const std::string& url) {
    return url.find("://www.baidu.com/s?") != std::string::npos;
}

bool IsGoogleResults(const std::string& url) {
    return url.find("://www.google.com.hk/search?") != std::string::npos;
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

FakeResponse TooManyRequests() {
    return FakeResponse(429, "text/html", "<html><title>too many</title></html>");
}

class CliBackOffThreadTest : public CliFixture {
protected:
    std::vector<std::string> Args(const std::string& searchIntervalMs) {
        return {"--keywords", KeywordFile({"K"}), "--engine",          "baidu",
                "--engine",   "google",           "--threads",         "8",
                "--cacert",   engine.CaFile(),    "--search-interval", searchIntervalMs};
    }

    std::vector<Clock::time_point> Arrivals(bool (*matches)(const std::string&)) const {
        std::vector<Clock::time_point> times;
        for (const FakeRequest& request : engine.RequestRecords())
            if (matches(request.url)) times.push_back(request.arrived);
        std::sort(times.begin(), times.end());
        return times;
    }

    // The line the console prints for an engine whose every results page was blocked by HTTP 429.
    static std::string AllBlockedLine(const std::string& engineName, size_t pages) {
        const std::string n = std::to_string(pages);
        return engineName + "：结果页 " + n + "，成功 0，无结果 0，被拦截 " + n + "（请求过多 " +
               n + "），无法识别 0，失败 0\n";
    }
};

// Every Baidu page is blocked and Google answers; the pauses are shortened to 250, 500, 1000 and
// 2000 ms. Every answer takes 100 ms, so several Baidu requests are on their way when a block is
// judged: their blocks are the same block and count once. Baidu is thus asked in five rounds,
// each a whole pause after the one before, and the fifth block gives it up: nothing after that.
TEST_F(CliBackOffThreadTest, ABlockedEngineIsAskedOnlyBetweenItsPausesAndGivenUpAtTheFifth) {
    constexpr auto kFirstPause = 250ms;
    engine.SetDelay(100ms);
    engine.SetTunnelDelay(100ms);
    engine.SetOverride([](const std::string& url) -> std::optional<FakeResponse> {
        if (!IsBaiduResults(url)) return std::nullopt;
        return TooManyRequests();
    });
    std::map<std::string, std::string> env = Env();
    env["VELMORA_TEST_FIRST_PAUSE_MS"] = std::to_string(kFirstPause.count());
    const ChildResult run = RunChild(VELMORA_CLI_PATH, Args("25"), env);
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    // Between rounds lies a pause; within one, the requests come the interval apart, in all at
    // most an answer's time (and whatever a loaded machine adds). The four longest gaps are the
    // pauses, and no fifth pause follows the fifth round.
    const std::vector<Clock::time_point> baidu = Arrivals(IsBaiduResults);
    std::vector<Clock::duration> gaps;
    for (size_t i = 1; i < baidu.size(); ++i) gaps.push_back(baidu[i] - baidu[i - 1]);
    std::sort(gaps.rbegin(), gaps.rend());
    ASSERT_GE(gaps.size(), 4u) << baidu.size() << " requests";
    // A request can be recorded a little after it was sent, on a loaded machine.
    constexpr auto kRecordingLag = 50ms;
    for (size_t i = 0; i < 4; ++i)
        EXPECT_GE(gaps[i], kFirstPause * (8 >> i) - kRecordingLag) << "pause " << 4 - i;
    EXPECT_EQ(std::count_if(gaps.begin(), gaps.end(),
                            [&](Clock::duration gap) { return gap >= kFirstPause * 2; }),
              3)
        << "the pauses after the second, third and fourth block; none after the fifth";

    EXPECT_EQ(Occurrences(run.err, "百度连续5次被拦截（请求过多），本次运行不再搜索百度"), 1u)
        << run.err;
    // What was counted is what reached the engine: a page held back was never asked.
    EXPECT_EQ(Occurrences(run.err, AllBlockedLine("百度", baidu.size())), 1u) << run.err;
    EXPECT_EQ(Occurrences(run.err, "谷歌：结果页 8，成功 8，"), 1u) << run.err;
}

// The pause a user gets, waited out for real: this test takes half a minute, which is worth it
// once (it runs in CI), since every other back-off test shortens the pauses. Baidu's first page
// is blocked and its later ones answer; Google answers throughout. Nothing goes to Baidu for 30 s
// after the block, not even the pages taken before it and waiting for their tunnel, while all of
// Google's pages are read meanwhile; then Baidu's pages are read, the blocked one included.
TEST_F(CliBackOffThreadTest, OneRealPauseKeepsTheBlockedEngineQuietWhileTheOtherGoesOn) {
    // Baidu's second page is taken a search interval after the first, while the first still
    // waits for its tunnel: it is on its way to being sent when the block comes.
    engine.SetTunnelDelay(600ms);
    auto blocked = std::make_shared<std::atomic<bool>>(false);
    engine.SetOverride([blocked](const std::string& url) -> std::optional<FakeResponse> {
        if (!IsBaiduResults(url) || blocked->exchange(true)) return std::nullopt;
        return TooManyRequests();
    });
    const ChildResult run = Cli(Args("300"), 90s);
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    const std::vector<Clock::time_point> baidu = Arrivals(IsBaiduResults);
    ASSERT_EQ(baidu.size(), 9u) << "the blocked page once more, then the other seven";
    EXPECT_GE(baidu[1] - baidu[0], 30s);
    const std::vector<Clock::time_point> google = Arrivals(IsGoogleResults);
    ASSERT_EQ(google.size(), 8u);
    EXPECT_LT(google.back(), baidu[1]) << "Google waited for Baidu's pause";
    EXPECT_EQ(Occurrences(run.err, "百度被拦截（请求过多），暂停30秒"), 1u) << run.err;
    EXPECT_EQ(ParseFinds(run.out).size(), 16u) << "every results page of both engines read";
}

}  // namespace
