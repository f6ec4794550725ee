// Start, Stop, the workers and closing during a run, driven through the control surface against
// the fake search engine on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/headless_dialog.h"
#include "shell/message_map.h"
#include "support/expected_search.h"
#include "support/fake_engine.h"
#include "support/file_size_limit.h"
#include "support/gbk_literals.h"
#include "support/proxy_env.h"
#include "support/surface_recorder.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

std::string Gb(const char* utf8) {
    return Gbk(utf8).str();
}

std::string Threads(int n) {
    return std::to_string(n) + Gb("线程");
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The dialog as the window opens it, without a settings file and without an output file, asking
// for the engines' older URLs, which the expected sequences spell out.
class DialogFixture {
protected:
    static CollectOptions ClassicWithoutSettingsFile() {
        CollectOptions options = HeadlessDialog::WithoutSettingsFile();
        options.requestProfile = RequestProfile::kClassic;
        return options;
    }

    DialogFixture() { ClickToState(dlg, IDC_CHK_SAVETOFILE, false); }

    // Code-page-936 keywords, as an import gives them.
    void SetKeywords(const std::vector<std::string>& keywords) {
        std::vector<std::string> words;
        for (const std::string& k : keywords) words.push_back(Utf8(CString(k)));
        dlg.SetKeywords(words);
    }
    void SetEngines(bool baidu, bool google) {
        ClickToState(dlg, IDC_CHK_BAIDU, baidu);
        ClickToState(dlg, IDC_CHK_GOOGLEHK, google);
    }
    void SetNextLevel(bool on) { ClickControl(dlg, on ? IDC_RADIO_NEXTLEVEL : IDC_RADIO_ONLYLIST); }

    template <typename Condition>
    static bool WaitFor(Condition done, std::chrono::milliseconds bound = 20s) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Waits until the run is over: every worker has ended and its end has been told.
    bool WaitForWorkers(std::chrono::milliseconds bound = 20s) {
        return WaitFor([this] { return dlg.IsRunOver(); }, bound);
    }

    std::string Pane(int pane) const { return dlg.m_statusBar.GetPaneText(pane).str(); }

    std::vector<std::string> RowSources() const {
        std::vector<std::string> sources;
        for (int r = 0; r < dlg.Surface().RowCount(); ++r)
            sources.push_back(dlg.Surface().RowText(r, 3).str());
        return sources;
    }

    // The idle state a run leaves behind.
    void ExpectClosed() {
        EXPECT_EQ(Pane(0), Gb("已停止!"));
        for (int pane = 1; pane <= 3; ++pane) EXPECT_EQ(Pane(pane), "") << "pane " << pane;
        EXPECT_TRUE(dlg.Surface().IsEnabled(IDC_BTN_START));
        EXPECT_FALSE(dlg.Surface().IsEnabled(IDC_BTN_STOP));
        EXPECT_FALSE(dlg.Surface().TimerRunning());
        EXPECT_TRUE(dlg.IsRunOver());
    }

    SurfaceRecorder recorder;
    HeadlessDialog headless{ClassicWithoutSettingsFile(), &recorder};
    CCollectDlg& dlg = headless.dlg;
    ScriptedModalHost& host = headless.host;
};

class RunControlTest : public DialogFixture, public ::testing::Test {};

TEST_F(RunControlTest, StartWithoutKeywordsRefusesAndChangesNothing) {
    EXPECT_EQ(dlg.StartRun(), StartOutcome::NoKeywords);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].str(), Gb("请先导入关键字!"));
    EXPECT_EQ(Pane(0), Gb("未开始"));
    EXPECT_TRUE(dlg.Surface().IsEnabled(IDC_BTN_START));
    EXPECT_FALSE(dlg.Surface().IsEnabled(IDC_BTN_STOP));
    EXPECT_FALSE(dlg.Surface().TimerRunning());
    EXPECT_TRUE(dlg.IsRunOver());
    EXPECT_EQ(dlg.RunsEnded(), 0);
}

TEST_F(RunControlTest, StartWhoseOutputFileCannotBeOpenedChangesNothingElse) {
    SetKeywords({"K"});
    ClickToState(dlg, IDC_CHK_SAVETOFILE, true);
    dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, "/nonexistent-folder/#firstkeyword#_out.txt");
    dlg.SetDlgItemText(IDC_EDIT_ADDITIONWORD, "A");
    dlg.m_keywordIndex = 3;
    EXPECT_EQ(dlg.StartRun(), StartOutcome::OutputNotOpened);
    ASSERT_EQ(host.Messages().size(), 1u);  // the output file's own message
    EXPECT_EQ(Pane(0), Gb("未开始"));
    EXPECT_TRUE(dlg.Surface().IsEnabled(IDC_BTN_START));
    EXPECT_FALSE(dlg.Surface().TimerRunning());
    EXPECT_EQ(dlg.m_keywordIndex, 3);
    EXPECT_TRUE(dlg.IsRunOver());
    EXPECT_EQ(dlg.RunsEnded(), 0);
}

// The parameter, where a test takes one, is the request profile of its runs.
class RunControlThreadTest : public DialogFixture, public ::testing::TestWithParam<RequestProfile> {
protected:
    static FakeEngineOptions Options() {
        FakeEngineOptions options;
        options.baiduResultsPerPage = options.googleResultsPerPage = 3;
        options.bingResultsPerPage = options.so360ResultsPerPage = 3;
        options.sogouResultsPerPage = 3;
        return options;
    }

    RunControlThreadTest() : engine(Options()) {}

    void SetUp() override {
        ASSERT_TRUE(engine.Start());
        // The engine's threads never read the environment.
        env.emplace(engine.ProxyUrl(), engine.ProxyUrl());
    }
    void TearDown() override {
        EXPECT_TRUE(dlg.ShutdownWorkers(10s));
        engine.Stop();
        env.reset();
        SetClockForTesting({});
    }

    // Every request the run is expected to make: the search URLs and, in the next-level mode, the
    // links of each results page.
    std::vector<std::string> WithLinks(const std::vector<std::string>& searchUrls) const {
        std::vector<std::string> all = searchUrls;
        for (const std::string& url : searchUrls)
            for (const std::string& link : engine.LinksOf(url)) all.push_back(link);
        return all;
    }

    // Each fetched page gives exactly one row, with the address the engine put on it.
    void ExpectOneRowPerPage() {
        const std::vector<std::string> requests = engine.Requests();
        EXPECT_EQ(Sorted(RowSources()), Sorted(requests));
        for (int r = 0; r < dlg.Surface().RowCount(); ++r) {
            const std::string source = dlg.Surface().RowText(r, 3).str();
            EXPECT_EQ(dlg.Surface().RowText(r, 1).str(), FakeEngine::ExpectedAddress(source))
                << source;
        }
    }

    FakeEngine engine;
    std::optional<ScopedProxyEnv> env;
};

TEST_F(RunControlThreadTest, ResultsOnlyRunFetchesEachResultsPageOnceAndClosesTheRun) {
    std::time_t now = 1700000000;
    SetClockForTesting([&now] { return now; });
    SetKeywords({"K1", Gb("邮箱")});
    dlg.SetDlgItemText(IDC_EDIT_ADDITIONWORD, "A\r\n\r\nB");
    SetEngines(true, true);
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "3");

    // Every request waits until all three workers have begun, so the count goes 1, 2, 3 and back.
    engine.Hold([](const std::string&) { return true; });
    dlg.OnStart();
    EXPECT_EQ(Pane(0), Gb("运行中..."));
    EXPECT_FALSE(dlg.Surface().IsEnabled(IDC_BTN_START));
    EXPECT_TRUE(dlg.Surface().IsEnabled(IDC_BTN_STOP));
    EXPECT_TRUE(dlg.Surface().TimerRunning());
    ASSERT_TRUE(engine.WaitForRequests(3, 10s));
    now += 5;
    dlg.OnTimer(kElapsedTimerId);
    engine.Release();
    ASSERT_TRUE(WaitForWorkers());

    const std::vector<std::string> expected =
        ExpectedSearchUrls({"K1", Gb("邮箱")}, {"A", "B"}, true, true);
    ASSERT_EQ(expected.size(), 96u);
    EXPECT_EQ(Sorted(engine.Requests()), Sorted(expected));
    ExpectOneRowPerPage();
    EXPECT_EQ(dlg.m_mailCount, 96);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_MAILCOUNT).str(), "96");

    const std::vector<std::string> workers = {Threads(1), Threads(2), Threads(3), Threads(2),
                                              Threads(1), Threads(0), ""};
    EXPECT_EQ(recorder.PaneLog(1), workers);
    // Only search URLs are shown as the current URL in this mode.
    for (const std::string& url : recorder.PaneLog(3))
        EXPECT_TRUE(url.empty() || std::count(expected.begin(), expected.end(), url) == 1) << url;
    ExpectClosed();
    EXPECT_EQ(recorder.TimerLog(), (std::vector<bool>{true, false}));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_ELAPSED).str(), "00:00:05");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_THREADCOUNT).str(), "3");
}

TEST_F(RunControlThreadTest, NextLevelRunHarvestsResultsPagesAndEveryLinkedPage) {
    SetKeywords({Gb("邮箱")});
    SetEngines(true, true);
    SetNextLevel(true);
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "4");
    dlg.OnStart();
    ASSERT_TRUE(WaitForWorkers());

    const std::vector<std::string> search = ExpectedSearchUrls({Gb("邮箱")}, {}, true, true);
    // Links of Baidu's third page are the results 201 to 203: found only when the worker asks
    // the extractor for the right numbers.
    const std::vector<std::string> all = WithLinks(search);
    ASSERT_EQ(all.size(), 16u + 16u * 3u);
    EXPECT_EQ(Sorted(engine.Requests()), Sorted(all));
    // Results pages lose their <em> tags, so the wrapped address is found whole there; linked
    // pages keep them, so the same wrapping hides an address.
    ExpectOneRowPerPage();
    for (const std::string& link : engine.LinksOf(search[0])) {
        const auto& log = recorder.PaneLog(3);
        EXPECT_NE(std::find(log.begin(), log.end(), link), log.end()) << link;
    }
    // Titles of linked pages in both encodings, and of a results page, arrive in code page 936.
    for (int r = 0; r < dlg.Surface().RowCount(); ++r) {
        const std::string source = dlg.Surface().RowText(r, 3).str();
        const std::string title = dlg.Surface().RowText(r, 2).str();
        if (source.find("//site1-b.") != std::string::npos) {
            EXPECT_EQ(title, Gb("第1号公司 - 联系我们"));
        } else if (source.find("//site2-g.") != std::string::npos) {
            EXPECT_EQ(title, Gb("第2号公司 - 联系我们"));
        } else if (source == search[0]) {
            EXPECT_EQ(title, Gb("邮箱_百度搜索"));
        }
    }
    ExpectClosed();
}

// Every engine ticked, one worker, next level: each engine in kind order with its eight pages in
// the profile's URLs, each page followed by its links (Sogou's through the engine's redirection);
// one row for every page fetched, and every results page's verdict handed in.
class FiveEnginesThreadTest : public RunControlThreadTest {};

TEST_P(FiveEnginesThreadTest, WalksEveryEngineInKindOrderAndFollowsItsLinks) {
    const bool browser = GetParam() == RequestProfile::kBrowser;
    dlg.m_options.requestProfile = GetParam();
    dlg.m_options.fetch.caFile = engine.CaFile();  // the engine's own certificate for https://
    dlg.m_options.searchIntervalMs = 0;            // pacing would let another engine go first
    SetKeywords({Gb("邮箱")});
    for (int id : {IDC_CHK_BAIDU, IDC_CHK_GOOGLEHK, IDC_CHK_BING, IDC_CHK_SO360, IDC_CHK_SOGOU})
        dlg.CheckDlgButton(id, 1);
    SetNextLevel(true);
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "1");
    dlg.OnStart();
    ASSERT_TRUE(WaitForWorkers(60s));

    const int kinds[] = {kEngineBaidu, kEngineGoogleHk, kEngineBing, kEngineSo360, kEngineSogou};
    EXPECT_EQ(dlg.RunEngines(), (std::vector<int>{1, 2, 3, 4, 5}));
    // Every page harvested is asked for, and so is the target of each forwarding link.
    std::vector<std::string> harvested;
    std::vector<std::string> requested;
    for (int kind : kinds) {
        for (const std::string& url : ExpectedEngineUrls(Gb("邮箱"), kind, browser)) {
            harvested.push_back(url);
            requested.push_back(url);
            for (const std::string& link : engine.LinksOf(url)) {
                requested.push_back(link);
                const std::string target = FakeEngine::ForwardingTarget(link);
                if (!target.empty()) requested.push_back(target);
                harvested.push_back(target.empty() ? link : target);
            }
        }
    }
    ASSERT_EQ(harvested.size(), 5u * 8u * 4u);
    EXPECT_EQ(engine.Requests(), requested);
    // One row for each, the forwarded ones under the page they led to.
    EXPECT_EQ(RowSources(), harvested);
    for (int r = 0; r < dlg.Surface().RowCount(); ++r) {
        const std::string source = dlg.Surface().RowText(r, 3).str();
        EXPECT_EQ(dlg.Surface().RowText(r, 1).str(), FakeEngine::ExpectedAddress(source));
        EXPECT_EQ(Utf8(dlg.Surface().RowText(r, 2)), FakeEngine::ExpectedTitle(source)) << source;
    }
    for (int kind : kinds) {
        const std::optional<PageVerdictNote> verdict = dlg.LastVerdict(kind);
        ASSERT_TRUE(verdict.has_value()) << kind;
        EXPECT_EQ(verdict->verdict, PageVerdict::kResults) << kind << " " << verdict->reason;
        EXPECT_EQ(verdict->status, 200) << kind;
        EXPECT_EQ(verdict->links, 3) << kind;
    }
    ExpectClosed();
}

INSTANTIATE_TEST_SUITE_P(Profiles, FiveEnginesThreadTest,
                         ::testing::Values(RequestProfile::kClassic, RequestProfile::kBrowser),
                         [](const auto& info) {
                             return std::string(RequestProfileName(info.param));
                         });

struct VerdictCase {
    const char* name;
    FakeResponse answer;  // to the results page
    PageVerdict verdict;
    long status;
};

void PrintTo(const VerdictCase& c, std::ostream* os) {
    *os << c.name;
}

class PageVerdictThreadTest : public DialogFixture, public ::testing::TestWithParam<VerdictCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.Start());
        env.emplace(engine.ProxyUrl(), engine.ProxyUrl());
    }
    void TearDown() override {
        EXPECT_TRUE(dlg.ShutdownWorkers(10s));
        engine.Stop();
        env.reset();
    }

    FakeEngine engine;
    std::optional<ScopedProxyEnv> env;
};

// The worker hands the reader what the fetch learned (the status of any answer, the final URL,
// the body), so a page that is no page of results comes with its reason, and gives no links.
TEST_P(PageVerdictThreadTest, EveryResultsPageComesWithItsVerdict) {
    const std::string sorry = "http://www.google.com.hk/sorry/index?continue=x";
    engine.SetOverride([sorry](const std::string& url) -> std::optional<FakeResponse> {
        if (url == sorry) return FakeResponse(429, "text/html", "<html><body>sorry</body></html>");
        if (url.find("/search?") == std::string::npos) return std::nullopt;
        return GetParam().answer;
    });
    SetKeywords({"K"});
    SetEngines(false, true);
    SetNextLevel(true);
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "1");
    dlg.OnStart();
    ASSERT_TRUE(WaitForWorkers());

    const std::optional<PageVerdictNote> verdict = dlg.LastVerdict(kEngineGoogleHk);
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(verdict->verdict, GetParam().verdict) << verdict->reason;
    EXPECT_FALSE(verdict->reason.empty());
    EXPECT_EQ(verdict->status, GetParam().status);
    EXPECT_EQ(verdict->links, 0);
    EXPECT_FALSE(dlg.LastVerdict(kEngineBaidu).has_value());
    // Only the results pages were asked for: no link to follow on any of them.
    for (const std::string& url : engine.Requests())
        EXPECT_TRUE(url.find("/search?") != std::string::npos || url == sorry) << url;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageVerdictThreadTest,
    ::testing::Values(
        VerdictCase{"TooManyRequests",
                    FakeResponse(429, "text/html", "<html><body>wait</body></html>"),
                    PageVerdict::kBlocked, 429},
        VerdictCase{"RedirectedToTheSorryPage",
                    FakeResponse(302, "text/html", "",
                                 "Location: http://www.google.com.hk/sorry/index?continue=x\r\n"),
                    PageVerdict::kBlocked, 429},
        VerdictCase{"Captcha",
                    FakeResponse(200, "text/html; charset=utf-8",
                                 "<html><body><form id=\"captcha-form\"></form></body></html>"),
                    PageVerdict::kBlocked, 200},
        VerdictCase{"NoResults",
                    FakeResponse(200, "text/html; charset=utf-8",
                                 "<html><body><p>Your search - K - did not match any "
                                 "documents.</p></body></html>"),
                    PageVerdict::kNoResults, 200},
        VerdictCase{"UnknownMarkup",
                    FakeResponse(200, "text/html; charset=utf-8",
                                 "<html><body><div class=\"new\">K</div></body></html>"),
                    PageVerdict::kUnrecognised, 200}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunControlThreadTest, StopBetweenLinksFinishesTheCurrentLinkAndAsksForNothingMore) {
    SetKeywords({"K"});
    SetEngines(true, false);
    SetNextLevel(true);
    const std::string searchUrl = ExpectedSearchUrls({"K"}, {}, true, false)[0];
    const std::string firstLink = engine.LinksOf(searchUrl)[0];
    engine.Hold([firstLink](const std::string& url) { return url == firstLink; });
    dlg.OnStart();
    ASSERT_TRUE(engine.WaitForRequests(2, 10s));
    EXPECT_EQ(Pane(3), firstLink);

    dlg.OnStop();
    EXPECT_EQ(Pane(0), Gb("等待停止..."));
    EXPECT_FALSE(dlg.Surface().IsEnabled(IDC_BTN_STOP));
    EXPECT_FALSE(dlg.Surface().IsEnabled(IDC_BTN_START));
    engine.Release();
    ASSERT_TRUE(WaitForWorkers());

    EXPECT_EQ(engine.Requests(), (std::vector<std::string>{searchUrl, firstLink}));
    ExpectOneRowPerPage();
    ExpectClosed();
}

TEST_F(RunControlThreadTest, WithNoEngineTheRunOpensAndClosesAtOnce) {
    SetKeywords({"K"});
    SetEngines(false, false);
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "3");
    dlg.OnStart();
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_EQ(engine.RequestCount(), 0u);
    EXPECT_EQ(dlg.Surface().RowCount(), 0);
    ExpectClosed();
}

TEST_F(RunControlThreadTest, RestoredIndexIsKeptAndTheNextRunSearchesTheLastKeyword) {
    SetKeywords({"K1", "K2", "K3"});
    dlg.m_restored = true;
    dlg.m_keywordIndex = 1;
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "2");
    dlg.OnStart();
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_EQ(Sorted(engine.Requests()),
              Sorted(ExpectedSearchUrls({"K1", "K2", "K3"}, {}, true, false, 1)));
    EXPECT_EQ(dlg.m_keywordIndex, 2);

    // The rows of the first run stay; the second run numbers its own from 1.
    engine.ClearRequests();
    dlg.OnStart();
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_EQ(Sorted(engine.Requests()),
              Sorted(ExpectedSearchUrls({"K1", "K2", "K3"}, {}, true, false, 2)));
    ASSERT_EQ(dlg.Surface().RowCount(), 24);
    EXPECT_EQ(dlg.Surface().RowText(16, 0).str(), "1");
    EXPECT_EQ(dlg.m_mailCount, 8);
    ExpectClosed();
}

TEST_F(RunControlThreadTest, ThreadCountOutsideItsBoundsStartsOneOrAThousandWorkers) {
    SetKeywords({"K"});
    SetEngines(false, false);
    struct Case {
        const char* text;
        int workers;
    } cases[] = {{" 0 ", 1}, {"-7", 1}, {"abc", 1}, {"99999999999", 1000}};
    for (const Case& c : cases) {
        recorder.Clear();
        dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, c.text);
        dlg.OnStart();
        ASSERT_TRUE(WaitForWorkers()) << c.text;
        // Each worker shows the count once as it begins and once as it ends.
        const std::vector<std::string> log = recorder.PaneLog(1);
        const auto shown =
            std::count_if(log.begin(), log.end(), [](const std::string& s) { return !s.empty(); });
        EXPECT_EQ(shown, 2 * c.workers) << c.text;
        EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_THREADCOUNT).str(), c.text);
        ExpectClosed();
    }
}

// The run is over only once every worker has ended: a worker still fetching keeps closing
// waiting, however long its page takes, and the run closes once, after it.
TEST_F(RunControlThreadTest, ClosingWaitsForAWorkerStillFetching) {
    SetKeywords({"K"});
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "2");
    engine.Hold([](const std::string&) { return true; });
    dlg.OnStart();
    ASSERT_TRUE(engine.WaitForRequests(2, 10s));
    dlg.OnStop();
    EXPECT_FALSE(WaitForWorkers(50ms));
    EXPECT_FALSE(dlg.Surface().IsEnabled(IDC_BTN_START));
    engine.Release();
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_EQ(engine.RequestCount(), 2u);
    EXPECT_EQ(dlg.RunsEnded(), 1);
    const std::vector<std::string> log = recorder.PaneLog(1);
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{Threads(1), Threads(0), ""}));
    ExpectClosed();
}

TEST_F(RunControlThreadTest, ClosingDuringFetchesAbortsThemAndWaitsForEveryWorker) {
    SetKeywords({"K1", "K2"});
    SetEngines(true, true);
    SetNextLevel(true);
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "8");
    engine.Hold([](const std::string&) { return true; });
    dlg.OnStart();
    ASSERT_TRUE(engine.WaitForRequests(8, 10s));

    // The held transfers would never end by themselves.
    EXPECT_TRUE(dlg.ShutdownWorkers(10s));
    EXPECT_TRUE(dlg.IsRunOver());
    EXPECT_EQ(engine.RequestCount(), 8u);
    ExpectClosed();
}

TEST_F(RunControlThreadTest, HundredWorkersOverSeveralHundredPages) {
    std::vector<std::string> keywords;
    for (int k = 0; k < 7; ++k) keywords.push_back("kw" + std::to_string(k));
    SetKeywords(keywords);
    SetEngines(true, true);
    SetNextLevel(true);
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "100");
    dlg.OnStart();
    ASSERT_TRUE(WaitForWorkers(120s));

    const std::vector<std::string> all = WithLinks(ExpectedSearchUrls(keywords, {}, true, true));
    ASSERT_EQ(all.size(), 7u * 2u * 8u * 4u);
    EXPECT_EQ(Sorted(engine.Requests()), Sorted(all));
    ExpectOneRowPerPage();
    EXPECT_EQ(dlg.m_mailCount, static_cast<int>(all.size()));
    ExpectClosed();
}

// A run on a full disk (a file-size limit stands for one): the end of the run counts the finds
// the output file did not take, in pane 0 and once in a message naming the file and the reason.
TEST_F(RunControlThreadTest, RunOnAFullDiskEndsByCountingTheRecordsNotWritten) {
    TempFolder tmp;
    SetKeywords({"K1", "K2"});
    SetEngines(true, false);
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "3");
    ClickToState(dlg, IDC_CHK_SAVETOFILE, true);
    ClickControl(dlg, IDC_RADIO_CSV);
    dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, CString(tmp.File("#firstkeyword#.csv")));
    {
        ScopedFileSizeLimit full(600);
        dlg.OnStart();
        ASSERT_TRUE(WaitForWorkers());
    }
    const int shown = dlg.m_mailCount;
    const std::string csv = tmp.Read("K1.csv");
    const int written = static_cast<int>(std::count(csv.begin(), csv.end(), '\n')) - 1;
    ASSERT_GT(written, 0);
    ASSERT_LT(written, shown);
    const std::string count = "有" + std::to_string(shown - written) + "条结果未能写入结果文件";
    EXPECT_EQ(Pane(0), Gb(("已停止! " + count).c_str()));
    const std::string where = tmp.File("K1.csv") + "（文件过大）";
    EXPECT_EQ(host.Messages(), std::vector<CString>{Gbk(count + "：" + where)});
    dlg.OnClose();
}

// The output field keeps its placeholder; the end of a run names the file that took its finds,
// and only when one did. The runs follow one another in one window, as a user's would.
TEST_F(RunControlThreadTest, TheEndOfARunNamesTheFileThatTookItsFinds) {
    struct Case {
        const char* name;
        bool saving;
        bool engines;
        bool named;
    };
    const Case cases[] = {
        {"saved", true, true, true},
        {"nothing_found", true, false, false},
        {"not_saving", false, true, false},
        {"saved_again", true, true, true},
    };
    TempFolder tmp;
    SetKeywords({"K1"});
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "2");
    ClickControl(dlg, IDC_RADIO_CSV);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetEngines(c.engines, false);
        ClickToState(dlg, IDC_CHK_SAVETOFILE, c.saving);
        dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH,
                           CString(tmp.File(std::string("#firstkeyword#_") + c.name + ".csv")));
        dlg.OnStart();
        ASSERT_TRUE(WaitForWorkers());
        const std::string file = tmp.File(std::string("K1_") + c.name + ".csv");
        EXPECT_EQ(Pane(0), c.named ? Gb("已停止! 结果已保存到 ") + file : Gb("已停止!"));
        EXPECT_EQ(std::filesystem::exists(file), c.named);
    }
    EXPECT_TRUE(host.Messages().empty());
    dlg.OnClose();
}

}  // namespace
