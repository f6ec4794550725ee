// Runs of the dialog against the fake engine on 127.0.0.1 as the requests of each profile see
// them: the headers, cookies, connections, compressed answers, forwarding pages, pacing, back-off,
// the outcome counts, the request log and the one end of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/run_report.h"
#include "shell/engine_controls.h"
#include "shell/headless_dialog.h"
#include "shell/message_map.h"
#include "support/fake_engine.h"
#include "support/gzip.h"
#include "support/proxy_env.h"
#include "support/surface_recorder.h"
#include "support/temp_folder.h"
#include "text/code_page.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool IsResultsPage(const FakeRequest& r) {
    return Contains(r.url, "www.baidu.com/s?") || Contains(r.url, "cn.bing.com/search?");
}

class RequestsRunThreadTest : public ::testing::Test {
protected:
    static FakeEngineOptions Options() {
        FakeEngineOptions options;
        options.baiduResultsPerPage = options.googleResultsPerPage = 2;
        options.bingResultsPerPage = options.so360ResultsPerPage = 2;
        options.sogouResultsPerPage = 2;
        return options;
    }

    explicit RequestsRunThreadTest(FakeEngineOptions options = Options()) : engine(options) {}

    void SetUp() override {
        ASSERT_TRUE(engine.Start());
        env.emplace(engine.ProxyUrl(), engine.ProxyUrl());
        ClickToState(dlg, IDC_CHK_SAVETOFILE, false);
        dlg.m_options.fetch.caFile = engine.CaFile();
        dlg.m_options.searchIntervalMs = 0;
    }
    void TearDown() override {
        EXPECT_TRUE(dlg.ShutdownWorkers(10s));
        engine.Stop();
        env.reset();
    }

    // A run of `keywords` on the engines of `kinds` with `threads` workers, waited for.
    void Run(const std::vector<std::string>& keywords, const std::vector<int>& kinds,
             bool nextLevel, int threads = 1, std::chrono::milliseconds bound = 60s) {
        dlg.SetKeywords(keywords);
        for (const EngineControl& control : EngineControls())
            ClickToState(dlg, control.checkBoxId,
                         std::find(kinds.begin(), kinds.end(), control.kind) != kinds.end());
        ClickControl(dlg, nextLevel ? IDC_RADIO_NEXTLEVEL : IDC_RADIO_ONLYLIST);
        dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, CString(std::to_string(threads)));
        ASSERT_EQ(dlg.StartRun(), StartOutcome::Started);
        ASSERT_TRUE(WaitForWorkers(bound));
    }

    bool WaitForWorkers(std::chrono::milliseconds bound) {
        const auto deadline = Clock::now() + bound;
        while (!dlg.IsRunOver()) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    std::vector<std::string> PaneZero() const { return recorder.PaneLog(0); }

    FakeEngine engine;
    std::optional<ScopedProxyEnv> env;
    SurfaceRecorder recorder;
    HeadlessDialog headless{HeadlessDialog::WithoutSettingsFile(), &recorder};
    CCollectDlg& dlg = headless.dlg;
    ScriptedModalHost& host = headless.host;
};

// ---- what a request says -------------------------------------------------------------------

TEST_F(RequestsRunThreadTest, ClassicRequestsAreTheOldClientsToTheByte) {
    dlg.m_options.requestProfile = RequestProfile::kClassic;
    Run({"K"}, {kEngineBaidu}, true);
    const std::vector<FakeRequest> requests = engine.RequestRecords();
    ASSERT_EQ(requests.size(), 8u * 3u);
    std::set<uint64_t> connections;
    for (const FakeRequest& r : requests) {
        EXPECT_EQ(r.version, "HTTP/1.0") << r.url;
        EXPECT_EQ(r.Header("user-agent"),
                  "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.1; Trident/4.0)");
        EXPECT_EQ(r.Header("accept"), "*/*");
        for (const char* absent : {"accept-language", "accept-encoding", "cookie"})
            EXPECT_FALSE(r.HasHeader(absent)) << absent << " on " << r.url;
        connections.insert(r.connection);
    }
    EXPECT_EQ(connections.size(), requests.size()) << "a new connection for every page";
}

TEST_F(RequestsRunThreadTest, BrowserRequestsLookLikeADesktopBrowsersOnKeptConnections) {
    dlg.m_options.fetch.userAgent = "Velmora-Test/1.0 (like Chrome)";
    Run({"K"}, {kEngineBaidu}, true);
    const std::vector<FakeRequest> requests = engine.RequestRecords();
    ASSERT_EQ(requests.size(), 8u * 3u);
    std::set<uint64_t> resultsConnections;
    std::set<uint64_t> linkConnections;
    for (const FakeRequest& r : requests) {
        EXPECT_EQ(r.version, "HTTP/1.1") << r.url;
        EXPECT_EQ(r.Header("user-agent"), "Velmora-Test/1.0 (like Chrome)");
        EXPECT_EQ(r.Header("accept"),
                  "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,"
                  "*/*;q=0.8");
        EXPECT_EQ(r.Header("accept-language"), "zh-CN,zh;q=0.9,en;q=0.8");
        EXPECT_TRUE(Contains(r.Header("accept-encoding"), "gzip")) << r.Header("accept-encoding");
        EXPECT_TRUE(Contains(r.Header("accept-encoding"), "br"));
        (IsResultsPage(r) ? resultsConnections : linkConnections).insert(r.connection);
    }
    // One worker keeps its tunnel to the engine and its connection to the proxy for the links.
    EXPECT_EQ(resultsConnections.size(), 1u);
    EXPECT_EQ(linkConnections.size(), 1u);
}

// ---- cookies --------------------------------------------------------------------------------

// Each engine's results pages set a cookie that counts that engine's answers: the next results
// page of the engine carries the latest one, no other engine and no linked page sees it, and a
// new run starts without any.
TEST_F(RequestsRunThreadTest, CookiesOfAnEngineGoWithItsNextPagesOfThisRunOnly) {
    std::mutex mutex;
    std::map<std::string, int> answers;  // by cookie name
    engine.SetOverride([&](const std::string& url) -> std::optional<FakeResponse> {
        if (!Contains(url, "www.baidu.com/s?") && !Contains(url, "cn.bing.com/search?"))
            return std::nullopt;
        const std::string name = Contains(url, "baidu") ? "BAIDUID" : "MUID";
        FakeResponse page = engine.PageFor(url);
        std::lock_guard<std::mutex> lock(mutex);
        page.headers += "Set-Cookie: " + name + "=" + std::to_string(++answers[name]) +
                        "; Path=/; Max-Age=3600\r\n";
        return page;
    });
    for (int run = 0; run < 2; ++run) {
        engine.ClearRequests();
        {
            std::lock_guard<std::mutex> lock(mutex);
            answers.clear();
        }
        Run({"K"}, {kEngineBaidu, kEngineBing}, true);
        std::map<std::string, int> asked;
        for (const FakeRequest& r : engine.RequestRecords()) {
            const std::string cookie = r.Header("cookie");
            if (!IsResultsPage(r)) {
                EXPECT_EQ(cookie, "") << r.url;
                continue;
            }
            const std::string name = Contains(r.url, "baidu") ? "BAIDUID" : "MUID";
            const int before = asked[name]++;
            EXPECT_EQ(cookie, before == 0 ? "" : name + "=" + std::to_string(before))
                << "run " << run << ": " << r.url;
        }
        EXPECT_EQ(asked["BAIDUID"], 8);
        EXPECT_EQ(asked["MUID"], 8);
    }
}

// ---- compressed answers ----------------------------------------------------------------------

// A small compressed body that inflates far beyond the cap is cut at the cap, counted in decoded
// bytes, on a results page and on a linked page alike; both count as read.
TEST_F(RequestsRunThreadTest, AGzipBombIsCutAtTheCap) {
    constexpr size_t kCap = 1 << 20;
    dlg.m_options.fetch.maxBodyBytes = kCap;
    TempFolder folder;
    dlg.m_options.logFile = folder.File("requests.log");
    static const std::string bomb = GzipOfZeros(64u << 20);
    ASSERT_LT(bomb.size(), 256u * 1024);
    engine.SetOverride([](const std::string& url) -> std::optional<FakeResponse> {
        if (!Contains(url, "pn=0&") && !Contains(url, "site51-b.")) return std::nullopt;
        return FakeResponse(200, "text/html", bomb, "Content-Encoding: gzip\r\n");
    });
    Run({"K"}, {kEngineBaidu}, true);
    const RunCounts counts = dlg.Counts();
    EXPECT_EQ(counts.Of(kEngineBaidu).read, 8);
    EXPECT_EQ(counts.linkedFetched, 7 * 2) << "the first page, a bomb, has no links";
    EXPECT_EQ(counts.linkedFailed, 0);
    const std::string log = folder.Read("requests.log");
    const std::string cut = "\t200\t" + std::to_string(kCap) + "\t";
    EXPECT_TRUE(Contains(log, "pn=0&rn=50&ie=utf-8\tresults" + cut)) << log;
    EXPECT_TRUE(Contains(log, "site51-b.example.com/4b/index.html\tfetched" + cut)) << log;
}

// ---- forwarding pages ------------------------------------------------------------------------

class ForwardingRunThreadTest : public RequestsRunThreadTest {
protected:
    static FakeEngineOptions Forwarding() {
        FakeEngineOptions options = Options();
        options.forwardingPages = true;  // Sogou's links answer with a page, not a redirection
        return options;
    }
    ForwardingRunThreadTest() : RequestsRunThreadTest(Forwarding()) {}
};

// Sogou's result links answer with a page that forwards the browser (a meta refresh and a
// location.replace script): the target is fetched next and its finds name the target, the page
// they are on, not the engine's link; the forwarding page itself gives nothing. The classic profile
// does not follow it.
TEST_F(ForwardingRunThreadTest, ASogouLinkIsFollowedToItsTarget) {
    Run({"K"}, {kEngineSogou}, true);
    const std::vector<std::string> requests = engine.Requests();
    ASSERT_EQ(requests.size(), 8u * 5u);
    for (size_t i = 0; i < requests.size(); i += 5)
        for (size_t link = 0; link < 2; ++link) {
            const std::string& forwarding = requests[i + 1 + 2 * link];
            EXPECT_TRUE(Contains(forwarding, "www.sogou.com/link?url=")) << forwarding;
            EXPECT_EQ(requests[i + 2 + 2 * link], FakeEngine::ForwardingTarget(forwarding));
        }
    ASSERT_EQ(dlg.Surface().RowCount(), 8 * 3);
    for (int row = 0; row < dlg.Surface().RowCount(); ++row) {
        const std::string source = dlg.Surface().RowText(row, 3).str();
        EXPECT_EQ(dlg.Surface().RowText(row, 1).str(), FakeEngine::ExpectedAddress(source));
        EXPECT_FALSE(Contains(source, "sogou.com/link?")) << source;
    }
    EXPECT_EQ(dlg.Counts().linkedFetched, 16);

    engine.ClearRequests();
    dlg.m_options.requestProfile = RequestProfile::kClassic;
    Run({"K"}, {kEngineSogou}, true);
    EXPECT_EQ(engine.RequestCount(), 8u * 3u) << "classic asks for the links only";
}

struct HopCase {
    const char* name;
    std::string page;  // %s stands for the target
};

class ForwardingHopThreadTest : public ForwardingRunThreadTest,
                                public ::testing::WithParamInterface<HopCase> {};

// Each way a page forwards the browser leads to the target, whose finds name it.
TEST_P(ForwardingHopThreadTest, ReachesTheTarget) {
    const std::string target = "http://target.example.com/contact.html";
    const std::string link = "http://site1-b.example.com/4b/index.html";
    std::string forwarding = GetParam().page;
    forwarding.replace(forwarding.find("%s"), 2, target);
    engine.SetOverride([&](const std::string& url) -> std::optional<FakeResponse> {
        if (url == link) return FakeResponse(200, "text/html", forwarding);
        if (url == target)
            return FakeResponse(200, "text/html", "<title>t</title>found@target.example.com");
        return std::nullopt;
    });
    Run({"K"}, {kEngineBaidu}, true);
    const std::vector<std::string> requests = engine.Requests();
    const auto at = std::find(requests.begin(), requests.end(), link);
    ASSERT_NE(at, requests.end());
    ASSERT_NE(at + 1, requests.end());
    EXPECT_EQ(*(at + 1), target);
    bool found = false;
    for (int row = 0; row < dlg.Surface().RowCount(); ++row)
        if (dlg.Surface().RowText(row, 1) == "found@target.example.com") {
            found = true;
            EXPECT_EQ(dlg.Surface().RowText(row, 3).str(), target);
        }
    EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ForwardingHopThreadTest,
    ::testing::Values(
        HopCase{"meta_refresh", "<meta http-equiv=\"refresh\" content=\"0;URL='%s'\">"},
        HopCase{"location_replace", "<script>window.location.replace(\"%s\");</script>"},
        HopCase{"location_href", "<script>location.href = '%s';</script>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two pages that forward to each other: the hops count toward the bound of ten redirections,
// and the link fails there.
TEST_F(ForwardingRunThreadTest, AForwardingLoopEndsAtTheRedirectionBound) {
    const std::string a = "http://site1-b.example.com/4b/index.html";
    const std::string b = "http://loop.example.com/b";
    engine.SetOverride([&](const std::string& url) -> std::optional<FakeResponse> {
        const std::string to = url == a ? b : url == b ? a : "";
        if (to.empty()) return std::nullopt;
        return FakeResponse(200, "text/html",
                            "<meta http-equiv=refresh content=\"0;url=" + to + "\">");
    });
    Run({"K"}, {kEngineBaidu}, true);
    const std::vector<std::string> requests = engine.Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), a) +
                  std::count(requests.begin(), requests.end(), b),
              1 + 10);
    const RunCounts counts = dlg.Counts();
    EXPECT_EQ(counts.linkedFailed, 1);
    EXPECT_EQ(counts.linkedFetched, 15);
}

// ---- the engine's own content hosts --------------------------------------------------------

// An article on Baidu's publishing host is a result like any other, though its path is /s: it is
// fetched in next-level mode and its address found under it.
TEST_F(RequestsRunThreadTest, ABaiduArticleIsFetchedAsAResult) {
    const std::string article = "http://baijiahao.baidu.com/s?id=1797843458612871205&wfr=spider";
    engine.SetOverride([&](const std::string& url) -> std::optional<FakeResponse> {
        if (url == article)
            return FakeResponse(200, "text/html; charset=utf-8",
                                "<title>文章</title><p>author@article.example.com</p>");
        if (!Contains(url, "www.baidu.com/s?") || !Contains(url, "pn=0&")) return std::nullopt;
        return FakeResponse(200, "text/html; charset=utf-8",
                            "<title>K_百度搜索</title><div id=\"content_left\"><div "
                            "class=\"result c-container\" id=\"1\"><h3><a href=\"" +
                                article + "\">t</a></h3></div></div>");
    });
    Run({"K"}, {kEngineBaidu}, true);
    const std::vector<std::string> requests = engine.Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), article), 1);
    bool found = false;
    for (int row = 0; row < dlg.Surface().RowCount(); ++row)
        if (dlg.Surface().RowText(row, 1) == "author@article.example.com") {
            found = true;
            EXPECT_EQ(dlg.Surface().RowText(row, 3).str(), article);
        }
    EXPECT_TRUE(found);
}

// ---- pacing ---------------------------------------------------------------------------------

// Results pages of one engine reach the engine at least the interval apart, less the jitter;
// while one engine waits, the other's pages go out. Linked pages are not paced.
TEST_F(RequestsRunThreadTest, EachEnginesPagesArriveTheIntervalApart) {
    constexpr auto kInterval = 200ms;
    constexpr auto kTolerance =
        40ms;  // two requests' ways to the engine differ on a loaded machine
    dlg.m_options.searchIntervalMs = static_cast<int>(kInterval.count());
    Run({"K"}, {kEngineBaidu, kEngineBing}, false, 4);
    std::map<std::string, std::vector<Clock::time_point>> arrivals;
    for (const FakeRequest& r : engine.RequestRecords())
        arrivals[Contains(r.url, "baidu") ? "baidu" : "bing"].push_back(r.arrived);
    ASSERT_EQ(arrivals["baidu"].size(), 8u);
    ASSERT_EQ(arrivals["bing"].size(), 8u);
    for (const auto& [name, times] : arrivals)
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_GE(times[i] - times[i - 1], kInterval * 3 / 4 - kTolerance) << name << " " << i;
    EXPECT_LT(arrivals["bing"][0], arrivals["baidu"][1]) << "Bing did not wait for Baidu";
}

// ---- back-off -------------------------------------------------------------------------------

PacingRules ShortBackOff() {
    PacingRules rules;
    rules.firstPause = 100ms;
    rules.maxPause = 400ms;
    return rules;
}

// Baidu blocks every page: it is paused, each blocked page is asked once more after the pause,
// and after five blocks in a row it is given up, told once in pane 0. Bing goes on throughout,
// and the run ends with one message about Baidu. The progress position stays at the keyword
// whose Baidu pages were skipped. One worker, so that no page is in flight when a block comes.
TEST_F(RequestsRunThreadTest, ABlockingEngineIsPausedThenGivenUpWhileTheOtherGoesOn) {
    dlg.m_options.backOff = ShortBackOff();
    engine.SetOverride([](const std::string& url) -> std::optional<FakeResponse> {
        if (!Contains(url, "www.baidu.com/s?")) return std::nullopt;
        return FakeResponse(429, "text/html", "<html><title>too many</title></html>");
    });
    Run({"K0", "K1"}, {kEngineBaidu, kEngineBing}, false, 1);

    std::vector<std::string> baidu;
    for (const std::string& url : engine.Requests())
        if (Contains(url, "baidu")) baidu.push_back(url);
    ASSERT_EQ(baidu.size(), 5u);
    EXPECT_EQ(baidu[0], baidu[1]) << "the blocked page, asked once more";
    EXPECT_EQ(baidu[2], baidu[3]);
    const RunCounts counts = dlg.Counts();
    EXPECT_EQ(counts.Of(kEngineBaidu).blocked, 5);
    EXPECT_TRUE(counts.Of(kEngineBaidu).givenUp);
    EXPECT_EQ(counts.Of(kEngineBaidu).skipped, 16 - 3);
    EXPECT_EQ(counts.Of(kEngineBing).read, 16);

    const std::vector<std::string> pane = PaneZero();
    EXPECT_EQ(std::count(pane.begin(), pane.end(), Gbk("百度被拦截（请求过多），暂停1秒").str()),
              4);
    EXPECT_EQ(std::count(pane.begin(), pane.end(),
                         Gbk("百度连续5次被拦截（请求过多），本次运行不再搜索百度").str()),
              1);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_TRUE(
        Contains(Utf8(host.Messages()[0]),
                 "百度：结果页 5，成功 0，无结果 0，被拦截 5（请求过多 5），无法识别 0，失败 0"));
    // Every keyword was searched by Bing.
    EXPECT_TRUE(Contains(Utf8(host.Messages()[0]), "未搜索的关键字：0个"));
    EXPECT_FALSE(Contains(Utf8(host.Messages()[0]), "必应"));
    EXPECT_EQ(dlg.ResumeKeywordIndex(), 0);
}

// ---- outcomes -------------------------------------------------------------------------------

struct DownCase {
    const char* name;
    RequestProfile profile;
};

class NetworkDownThreadTest : public RequestsRunThreadTest,
                              public ::testing::WithParamInterface<DownCase> {};

// A proxy that refuses every connection: the sixth failure stops the run (and what the other
// workers had on its way fails too), with the reason in pane 0 and one message naming both
// engines, what to try and the keywords not searched; the failed pages stay unfinished. One end of
// the run with 100 workers; an output file the run made and wrote nothing to is gone, an older one
// is kept.
TEST_P(NetworkDownThreadTest, EveryPageFailsAndTheRunEndsOnce) {
    env.reset();
    env.emplace("http://127.0.0.1:1", "http://127.0.0.1:1");
    dlg.m_options.requestProfile = GetParam().profile;
    TempFolder folder;
    folder.Write("old.txt", "a@b.example.com\r\n");
    ClickToState(dlg, IDC_CHK_SAVETOFILE, true);
    dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, CString(folder.File("#firstkeyword#.txt")));
    Run({"new", "K1", "K2"}, {kEngineBaidu, kEngineBing}, true, 100);

    EXPECT_EQ(dlg.RunsEnded(), 1);
    const RunCounts counts = dlg.Counts();
    int requested = 0;
    for (int kind : {kEngineBaidu, kEngineBing}) {
        requested += counts.Of(kind).Requested();
        EXPECT_EQ(counts.Of(kind).failed[static_cast<size_t>(FetchFailure::kConnect)],
                  counts.Of(kind).Requested());
    }
    EXPECT_GE(requested, 6);
    EXPECT_LT(requested, 48) << "the run went on after the sixth failure";
    EXPECT_EQ(counts.ResultsRead(), 0);
    EXPECT_EQ(dlg.m_statusBar.GetPaneText(0), Gbk("网络不通：无法连接"));
    ASSERT_EQ(host.Messages().size(), 1u);
    const std::string message = Utf8(host.Messages()[0]);
    EXPECT_TRUE(message.starts_with("网络不通：无法连接\r\n")) << message;
    EXPECT_TRUE(Contains(message, "检查代理设置")) << message;
    EXPECT_FALSE(Contains(message, "线程")) << message;
    EXPECT_TRUE(Contains(message, "未搜索的关键字：3个")) << message;
    EXPECT_EQ(dlg.ResumeKeywordIndex(), 0);
    EXPECT_FALSE(folder.Exists("new.txt")) << "made by this run, and nothing in it";

    // Another run into the older file keeps it.
    dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, CString(folder.File("old.txt")));
    Run({"K"}, {kEngineBaidu}, false, 4);
    EXPECT_EQ(dlg.RunsEnded(), 2);
    EXPECT_EQ(folder.Read("old.txt"), "a@b.example.com\r\n");
    EXPECT_LT(dlg.Counts().Of(kEngineBaidu).Requested(), 8 + 4) << "counts start again";
}

INSTANTIATE_TEST_SUITE_P(Profiles, NetworkDownThreadTest,
                         ::testing::Values(DownCase{"browser", RequestProfile::kBrowser},
                                           DownCase{"classic", RequestProfile::kClassic}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AnswerCase {
    const char* name;
    int kind;
    std::string body;
    int status;
    PageOutcome outcome;
};

class AnswerOutcomeThreadTest : public RequestsRunThreadTest,
                                public ::testing::WithParamInterface<AnswerCase> {};

// Every results page answered the same way: each is counted under its outcome.
TEST_P(AnswerOutcomeThreadTest, CountsEveryPageUnderItsOutcome) {
    const AnswerCase& c = GetParam();
    dlg.m_options.requestProfile = RequestProfile::kClassic;  // no back-off: every page is asked
    engine.SetOverride([&c](const std::string& url) -> std::optional<FakeResponse> {
        if (!Contains(url, "/s?") && !Contains(url, "/search?")) return std::nullopt;
        return FakeResponse(c.status, "text/html; charset=utf-8", c.body);
    });
    Run({"K"}, {c.kind}, false, 3);
    const EngineCounts counts = dlg.Counts().Of(c.kind);
    EXPECT_EQ(counts.Requested(), 8);
    const int expected[] = {counts.read, counts.noResults, counts.blocked, counts.unrecognised,
                            counts.Failed()};
    EXPECT_EQ(expected[static_cast<int>(c.outcome)], 8);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerOutcomeThreadTest,
    ::testing::Values(
        AnswerCase{"baidu_security_check", kEngineBaidu,
                   "<html><head><title>百度安全验证</title></head><body></body></html>", 200,
                   PageOutcome::kBlocked},
        AnswerCase{"baidu_found_nothing", kEngineBaidu,
                   "<html><body>很抱歉，没有找到与“K”相关的网页。</body></html>", 200,
                   PageOutcome::kNoResults},
        AnswerCase{"changed_markup", kEngineBing, "<html><body><p>hello</p></body></html>", 200,
                   PageOutcome::kUnrecognised},
        AnswerCase{"server_error", kEngineBing, "", 500, PageOutcome::kFailed}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the request log ------------------------------------------------------------------------

TEST_F(RequestsRunThreadTest, TheLogHasALineForEveryRequest) {
    TempFolder folder;
    dlg.m_options.logFile = folder.File("requests.log");
    engine.SetOverride([](const std::string& url) -> std::optional<FakeResponse> {
        if (Contains(url, "site2-b.")) return FakeResponse(404, "text/html", "");
        return std::nullopt;
    });
    Run({"K"}, {kEngineBaidu}, true);
    const std::string log = folder.Read("requests.log");
    EXPECT_EQ(static_cast<size_t>(std::count(log.begin(), log.end(), '\n')), engine.RequestCount());
    EXPECT_FALSE(Contains(log, "\r"));
    const std::string baidu =
        "百度\thttps://www.baidu.com/s?wd=%4B&pn=0&rn=50&ie=utf-8\tresults\t200\t";
    EXPECT_TRUE(Contains(log, baidu)) << log;
    const std::string link = "链接\thttp://site1-b.example.com/4b/index.html\tfetched\t200\t";
    EXPECT_TRUE(Contains(log, link)) << log;
    EXPECT_TRUE(Contains(log, "\thttp://site2-b.example.com/4b/index.html\thttp-status\t404\t0\t"))
        << log;
}

TEST_F(RequestsRunThreadTest, ALogThatCannotBeWrittenRefusesTheStartAndSaysWhy) {
    TempFolder folder;
    dlg.m_options.logFile = folder.File("no/such/folder/requests.log");
    dlg.SetKeywords({"K"});
    EXPECT_EQ(dlg.StartRun(), StartOutcome::RequestsRefused);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(Utf8(host.Messages()[0]), "无法写入请求日志文件：" +
                                            folder.File("no/such/folder/requests.log") +
                                            "（没有那个文件或目录）");
    EXPECT_TRUE(dlg.Surface().IsEnabled(IDC_BTN_START));
    EXPECT_EQ(engine.RequestCount(), 0u);

    dlg.m_options.logFile.clear();
    dlg.m_options.fetch.caFile = folder.Write("ca.pem", "no certificate here");
    EXPECT_EQ(dlg.StartRun(), StartOutcome::RequestsRefused);
    ASSERT_EQ(host.Messages().size(), 2u);
    EXPECT_EQ(Utf8(host.Messages()[1]),
              "无法读取CA证书文件：" + folder.File("ca.pem") + "（没有证书）");
}

}  // namespace
