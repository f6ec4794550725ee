// velmora-cli as a shell user meets it: one end of the run, the exit statuses, a closed pipe,
// JSON finds, the version and the help in both languages.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "e2e/cli_fixture.h"
#include "engine/engine_table.h"
#include "support/expected_search.h"

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string ProgressText(const std::string& keywordFile, int index) {
    return "[VivoZurevirProgress]\r\nKeywordFilePath=" + keywordFile +
           "\r\nKeyIndex=" + std::to_string(index) + "\r\nKeywordsCleaned=1\r\n";
}

class CliConsoleThreadTest : public CliFixture {};

// Many workers find the sequence exhausted while others still run; the run still ends once.
TEST_F(CliConsoleThreadTest, ManyWorkersEndTheRunOnceWithOneSummary) {
    const ChildResult run = Cli({"--keywords", KeywordFile({"K1", "K2", "K3"}), "--threads", "100",
                                 "--request-profile", "classic"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(ParseFinds(run.out).size(), 24u);
    EXPECT_EQ(Occurrences(run.err, "运行结束!"), 1u) << run.err;
    EXPECT_EQ(Occurrences(run.err, "共找到 "), 1u) << run.err;
    EXPECT_TRUE(Contains(run.err, "运行结束!\n共找到 24 个地址")) << run.err;
}

// How a run is ended decides its status; the progress file is saved first in every case.
struct SignalCase {
    const char* name;
    std::vector<int> signals;
    bool progressFolderGone;  // the progress file's folder is removed before the signals
    int exitStatus;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

class CliSignalThreadTest : public CliFixture, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(CliSignalThreadTest, ExitStatusTellsHowTheRunEnded) {
    const SignalCase& c = GetParam();
    engine.Hold([](const std::string&) { return true; });
    const std::string keywords = KeywordFile({"K1", "K2"});
    folder.Write("saves/keep", "");
    const std::string progress = folder.File("saves/run.progress");
    ChildProcess child(VELMORA_CLI_PATH,
                       {"--keywords", keywords, "--threads", "2", "--save-progress", progress,
                        "--request-profile", "classic"},
                       Env());
    ASSERT_TRUE(engine.WaitForRequests(2, 20s));
    if (c.progressFolderGone) std::filesystem::remove_all(folder.File("saves"));
    for (const int signal : c.signals) {
        child.Signal(signal);
        ASSERT_TRUE(child.WaitForErr("等待停止...", 20s));
    }
    engine.Release();  // a stopped worker finishes the page it is fetching
    const ChildResult run = child.Wait(30s);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(Occurrences(run.err, "已停止!"), 1u) << run.err;
    if (c.progressFolderGone) {
        EXPECT_TRUE(Contains(run.err, "进度保存失败!")) << run.err;
    } else {
        EXPECT_EQ(folder.Read("saves/run.progress"), ProgressText(keywords, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliSignalThreadTest,
    ::testing::Values(SignalCase{"CtrlC", {SIGINT}, false, 130},
                      SignalCase{"CtrlCTwice", {SIGINT, SIGINT}, false, 130},
                      SignalCase{"Terminate", {SIGTERM}, false, 143},
                      SignalCase{"HangUp", {SIGHUP}, false, 129},
                      SignalCase{"TerminateAfterCtrlC", {SIGINT, SIGTERM}, false, 143},
                      // A progress file that could not be written outranks how the run ended.
                      SignalCase{"CtrlCWithTheProgressNotSaved", {SIGINT}, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

class CliClosedOutputThreadTest : public CliFixture, public ::testing::WithParamInterface<bool> {};

// `velmora-cli ... | head -n 3`: the run stops once its reader has gone, saves its progress and
// ends with the status a shell gives a process that a closed pipe ended, without a word.
TEST_P(CliClosedOutputThreadTest, EndsQuietlyWithStatus141) {
    const bool json = GetParam();
    const std::string keywords = KeywordFile({"K1", "K2"});
    const std::string second = ExpectedSearchUrls({"K2"}, {}, true, false)[0];
    // Finds keep coming after the reader has gone: the second keyword's first page waits for it.
    engine.Hold([second](const std::string& url) { return url == second; });
    std::vector<std::string> args = {"--keywords",        keywords,
                                     "--threads",         "1",
                                     "--save-progress",   folder.File("run.progress"),
                                     "--request-profile", "classic"};
    if (json) args.push_back("--json");
    ChildProcess child(VELMORA_CLI_PATH, args, Env(), false, /*stdoutLines=*/3);
    ASSERT_TRUE(child.WaitForOutputClosed(20s));
    engine.Release();
    const ChildResult run = child.Wait(30s);
    EXPECT_EQ(run.exitStatus, 141) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3);
    for (const char* said :
         {"已停止!", "运行结束!", "共找到", "标准输出", "进度保存完成!", "velmora-cli:"})
        EXPECT_FALSE(Contains(run.err, said)) << said << "\n" << run.err;
    // Saved where the run stopped: in the first keyword, or at the second one's first page when
    // the first keyword's finds all reached the pipe before it was closed.
    const std::string saved = folder.Read("run.progress");
    EXPECT_TRUE(saved == ProgressText(keywords, 0) || saved == ProgressText(keywords, 1)) << saved;
    EXPECT_LE(engine.RequestCount(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Formats, CliClosedOutputThreadTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Json" : "Lines"; });

// Results pages were asked for and none could be read: the user learns the run found nothing
// because nothing came back, not because nothing exists, and finds no empty output file.
struct NothingReadCase {
    const char* name;
    bool networkDown;  // the proxy is a closed port
    bool onePageRead;  // the first results page is answered as usual, the others as below
    int exitStatus;
    const char* countedAs;  // the summary's count the pages not read go under
    const char* reason;     // why they failed, for failed pages
    const char* engine = "baidu";
    int status = 503;
    const char* body = "<title>x</title>";
};

void PrintTo(const NothingReadCase& c, std::ostream* os) {
    *os << c.name;
}

class CliNothingReadThreadTest : public CliFixture,
                                 public ::testing::WithParamInterface<NothingReadCase> {};

TEST_P(CliNothingReadThreadTest, StatusThreeOnlyWhenNoResultsPageWasRead) {
    const NothingReadCase& c = GetParam();
    const bool google = std::string(c.engine) == "google";
    const std::string first = ExpectedSearchUrls({"K"}, {}, !google, google)[0];
    engine.SetOverride([&c, first](const std::string& url) -> std::optional<FakeResponse> {
        if (c.onePageRead && url == first) return std::nullopt;
        if (url.find("/s?") == std::string::npos && url.find("/search?") == std::string::npos)
            return std::nullopt;
        return FakeResponse{c.status, "text/html; charset=utf-8", c.body};
    });
    std::map<std::string, std::string> env = Env();
    if (c.networkDown) env["http_proxy"] = env["https_proxy"] = "http://127.0.0.1:1";
    const ChildResult run = RunChild(
        VELMORA_CLI_PATH,
        {"--keywords", KeywordFile({"K"}), "--engine", c.engine, "--threads", "2",
         "--request-profile", "classic", "--json", "--output", folder.File("#firstkeyword#.txt")},
        env);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    // The output file this run made is kept only when a record went into it.
    EXPECT_EQ(folder.Exists("K.txt"), c.exitStatus == 0) << run.err;
    const std::string last = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
    const Json summary = Json::parse(last).at("summary");
    const Json& counts = summary.at("engines").at(0);
    EXPECT_EQ(counts.at("engine"), c.engine);
    EXPECT_EQ(counts.at("requested"), 8);
    EXPECT_EQ(counts.at("read"), c.onePageRead ? 1 : 0);
    EXPECT_EQ(counts.at(c.countedAs), c.onePageRead ? 7 : 8) << counts;
    if (c.reason) {
        EXPECT_EQ(counts.at("failed_by_reason").at(c.reason), counts.at("failed"));
    }
    // A block is counted by its kind too.
    const char* kind = c.status == 429 ? "http-429" : "captcha";
    EXPECT_EQ(counts.at("blocked_by").at(kind), counts.at("blocked")) << counts;
    // The per-engine line scripts read says the same.
    EXPECT_NE(run.err.find("结果页 8，成功 " + std::to_string(c.onePageRead ? 1 : 0)),
              std::string::npos)
        << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliNothingReadThreadTest,
    ::testing::Values(
        NothingReadCase{"EveryPageAnError", false, false, 3, "failed", "http-status"},
        NothingReadCase{"OnePageRead", false, true, 0, "failed", "http-status"},
        NothingReadCase{"Blocked", false, false, 3, "blocked", nullptr, "baidu", 200,
                        "<html><head><title>百度安全验证</title></head><body></body></html>"},
        NothingReadCase{"Http429", false, false, 3, "blocked", nullptr, "google", 429}),
    [](const auto& info) { return std::string(info.param.name); });

// Every line of --json is an object a JSON parser reads, whatever the pages' titles held.
TEST_F(CliConsoleThreadTest, JsonFindsCarryTheirJobAndSurviveHostileTitles) {
    const std::string quoted = "http://site1-b.example.com/4b/index.html";
    const std::string broken = "http://site2-b.example.com/4b/index.html";
    const std::string chinese = "http://site3-g.example.com/4b/index.html";
    engine.SetOverride([=](const std::string& url) -> std::optional<FakeResponse> {
        const std::string address = FakeEngine::ExpectedAddress(url);
        if (url == quoted)
            return FakeResponse{200, "text/html; charset=utf-8",
                                "<title>\"Q\" \\ Back\x1b[31m\tTab\x7f</title>" + address};
        if (url == broken)
            return FakeResponse{200, "text/html; charset=utf-8",
                                "<title>bad \xff\xfe\xc3 end</title>" + address};
        if (url == chinese)
            return FakeResponse{200, "text/html; charset=gbk", Gb("<title>公司</title>") + address};
        return std::nullopt;
    });
    const ChildResult run = Cli({"--keywords", KeywordFile({"K"}), "--addition", "附加", "--engine",
                                 "baidu", "--engine", "google", "--mode", "next", "--threads", "4",
                                 "--request-profile", "classic", "--json"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    // The job of every page the run asks for: engine, addition, and whether a result linked to it.
    struct Job {
        std::string engine;
        Json addition;
        std::string page;
    };
    std::map<std::string, Job> jobs;
    for (const auto& [kind, name] : {std::pair{kEngineBaidu, "baidu"}, {kEngineGoogleHk, "google"}})
        for (const Json& addition : {Json(nullptr), Json("附加")}) {
            const std::string query = addition.is_null() ? "K" : Gb("K 附加");
            for (const std::string& url : ExpectedEngineUrls(query, kind, false)) {
                jobs[url] = Job{name, addition, "results"};
                for (const std::string& link : engine.LinksOf(url))
                    jobs[link] = Job{name, addition, "linked"};
            }
        }

    std::vector<Json> objects;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) objects.push_back(Json::parse(line));
    ASSERT_EQ(objects.size(), 32u + 96u + 1u);
    std::set<int> ids;
    std::map<std::string, std::string> titles;
    for (size_t i = 0; i + 1 < objects.size(); ++i) {
        const Json& find = objects[i];
        std::vector<std::string> keys;
        for (const auto& item : find.items()) keys.push_back(item.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"id", "address", "title", "url", "engine",
                                                  "keyword", "addition", "page", "link"}));
        ids.insert(find.at("id").get<int>());
        const std::string url = find.at("url");
        ASSERT_TRUE(jobs.count(url)) << url;
        const Job& job = jobs[url];
        EXPECT_EQ(find.at("address"), FakeEngine::ExpectedAddress(url));
        EXPECT_EQ(find.at("engine"), job.engine) << url;
        EXPECT_EQ(find.at("keyword"), "K");
        EXPECT_EQ(find.at("addition"), job.addition) << url;
        EXPECT_EQ(find.at("page"), job.page) << url;
        // These engines list the pages themselves: the link is where the page was found.
        EXPECT_EQ(find.at("link"), job.page == "linked" ? Json(url) : Json(nullptr)) << url;
        titles[url] = find.at("title");
    }
    EXPECT_EQ(ids.size(), objects.size() - 1);
    EXPECT_EQ(titles[quoted], "\"q\" \\ back\x1b[31m\ttab\x7f");
    EXPECT_TRUE(titles[broken].starts_with("bad ")) << titles[broken];
    EXPECT_TRUE(titles[broken].ends_with(" end")) << titles[broken];
    EXPECT_EQ(titles[chinese], "公司");

    const Json& summary = objects.back().at("summary");
    EXPECT_EQ(summary.at("finds"), 128);
    EXPECT_EQ(summary.at("linked"), (Json{{"fetched", 96}, {"failed", 0}}));
    ASSERT_EQ(summary.at("engines").size(), 2u);
    for (const auto& [index, name] : {std::pair{0, "baidu"}, std::pair{1, "google"}}) {
        const Json noBlock{{"javascript", 0}, {"captcha", 0},  {"antispider", 0},
                           {"turnstile", 0},  {"http-429", 0}, {"other", 0}};
        const Json noFailure{
            {"timeout", 0}, {"connect", 0}, {"tls", 0}, {"http-status", 0}, {"aborted", 0}};
        EXPECT_EQ(summary.at("engines").at(index), (Json{{"engine", name},
                                                         {"requested", 16},
                                                         {"read", 16},
                                                         {"no_results", 0},
                                                         {"blocked", 0},
                                                         {"blocked_by", noBlock},
                                                         {"unrecognised", 0},
                                                         {"failed", 0},
                                                         {"failed_by_reason", noFailure},
                                                         {"skipped", 0},
                                                         {"given_up", false}}));
    }
}

TEST(CliVersionTest, NamesTheProgramAndItsLibraries) {
    const ChildResult run = RunChild(VELMORA_CLI_PATH, {"--version"}, {});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    std::istringstream lines(run.out);
    std::string program, curl, iconv;
    std::getline(lines, program);
    std::getline(lines, curl);
    std::getline(lines, iconv);
    EXPECT_EQ(program, "velmora-cli " VELMORA_VERSION);
    EXPECT_TRUE(std::regex_search(curl, std::regex(R"(^libcurl \d+\.\d+\.\d+)"))) << curl;
    EXPECT_TRUE(std::regex_search(iconv, std::regex(R"(iconv \d+\.\d+)"))) << iconv;
}

// The help in both languages documents every option and every exit status.
struct HelpCase {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> locale;  // LC_ALL, LC_MESSAGES, LANG; empty: unset
    bool english;
};

void PrintTo(const HelpCase& c, std::ostream* os) {
    *os << c.name;
}

class CliHelpLanguageTest : public ::testing::TestWithParam<HelpCase> {};

TEST_P(CliHelpLanguageTest, ListsEveryOptionAndExitStatus) {
    const HelpCase& c = GetParam();
    std::map<std::string, std::string> env = {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", ""}};
    for (const auto& [name, value] : c.locale) env[name] = value;
    const ChildResult run = RunChild(VELMORA_CLI_PATH, c.args, env);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.out.starts_with(c.english ? "Usage: velmora-cli" : "用法: velmora-cli"))
        << run.out;
    EXPECT_EQ(Contains(run.out, "Exit status"), c.english);
    for (
        const char* option :
        {"--keywords",   "--addition",        "--engine",    "--mode",          "--threads",
         "--output",     "--format",          "--resume",    "--save-progress", "--request-profile",
         "--baidu-host", "--google-host",     "--bing-host", "--so360-host",    "--sogou-host",
         "--user-agent", "--search-interval", "--cacert",    "--log",           "--body-budget",
         "--json",       "--shard",           "--version",   "--help",          "--help-en"})
        EXPECT_TRUE(Contains(run.out, option)) << option;
    for (const char* status :
         {"\n  2 ", "\n  1 ", "\n  141 ", "\n  143 ", "\n  129 ", "\n  130 ", "\n  3 ", "\n  0 "})
        EXPECT_TRUE(Contains(run.out, status)) << status;
    // The signals that stop a run, beside the exit statuses they give.
    EXPECT_TRUE(
        Contains(run.out, c.english ? "SIGTERM and SIGHUP do both" : "SIGTERM 和 SIGHUP 两者都做"))
        << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliHelpLanguageTest,
    ::testing::Values(HelpCase{"ChineseByDefault", {"--help"}, {}, false},
                      HelpCase{"ChineseLocale", {"-h"}, {{"LANG", "zh_CN.UTF-8"}}, false},
                      HelpCase{"EnglishLocale", {"--help"}, {{"LANG", "en_US.UTF-8"}}, true},
                      HelpCase{"EnglishMessages",
                               {"--help"},
                               {{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}},
                               true},
                      HelpCase{"LcAllOverridesLang",
                               {"--help"},
                               {{"LANG", "en_US.UTF-8"}, {"LC_ALL", "C.UTF-8"}},
                               false},
                      HelpCase{
                          "AskedForInEnglish", {"--help-en"}, {{"LANG", "zh_CN.UTF-8"}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
