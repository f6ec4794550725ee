// velmora-cli in runs that cannot work: the network out of reach stops the run after six failures
// with the reason, and leaves the position where it was; Google's page for browsers that run
// JavaScript gives Google up at its first page in both request profiles, while Baidu goes on; the
// kinds of block are counted in --json and named in the request log; the finds of a forwarded
// link name the page they are on and, in --json, the link as listed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "e2e/cli_fixture.h"
#include "support/expected_search.h"

namespace {

using Json = nlohmann::json;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

Json Summary(const std::string& out) {
    const std::string last = out.substr(out.rfind('\n', out.size() - 2) + 1);
    return Json::parse(last).at("summary");
}

std::vector<Json> Finds(const std::string& out) {
    std::vector<Json> finds;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!Contains(line, "\"summary\"")) finds.push_back(Json::parse(line));
    return finds;
}

class CliCannotWorkThreadTest : public CliFixture {};

struct NetworkDownCase {
    const char* name;
    int threads;
};

class CliNetworkDownThreadTest : public CliFixture,
                                 public ::testing::WithParamInterface<NetworkDownCase> {};

// The proxy is a closed port: every request fails to connect. The sixth failure stops the run
// with the reason; what a worker still had on its way may fail after it, nothing more is asked.
// The progress file keeps the first keyword, since the failed pages stay unfinished.
TEST_P(CliNetworkDownThreadTest, StopsAfterSixFailuresAndSkipsNothing) {
    const int threads = GetParam().threads;
    std::map<std::string, std::string> env = Env();
    env["http_proxy"] = env["https_proxy"] = "http://127.0.0.1:1";
    const std::string progress = folder.File("run.progress");
    const ChildResult run =
        RunChild(VELMORA_CLI_PATH,
                 {"--keywords", KeywordFile({"K1", "K2", "K3", "K4", "K5"}), "--engine", "baidu",
                  "--engine", "google", "--threads", std::to_string(threads), "--search-interval",
                  "0", "--json", "--save-progress", progress},
                 env);
    EXPECT_EQ(run.exitStatus, 3) << run.err;
    EXPECT_TRUE(Contains(run.err, "\n网络不通：无法连接\n")) << run.err;
    EXPECT_FALSE(Contains(run.err, "已停止!")) << run.err;
    EXPECT_FALSE(Contains(run.err, "运行结束!")) << run.err;
    EXPECT_TRUE(Contains(run.err, "\n未搜索的关键字：5个\n")) << run.err;
    EXPECT_TRUE(Contains(run.err, "检查代理设置")) << run.err;
    const Json summary = Summary(run.out);
    int requested = 0;
    for (const Json& e : summary.at("engines")) {
        requested += e.at("requested").get<int>();
        EXPECT_EQ(e.at("failed_by_reason").at("connect"), e.at("requested"));
    }
    EXPECT_GE(requested, 6);
    EXPECT_LT(requested, 6 + threads);
    EXPECT_TRUE(Contains(folder.Read("run.progress"), "\r\nKeyIndex=0\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Threads, CliNetworkDownThreadTest,
                         ::testing::Values(NetworkDownCase{"OneWorker", 1},
                                           NetworkDownCase{"EightWorkers", 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// What Google sends a client that runs no script.
const char* const kScriptOnlyPage =
    "<html><body><noscript><meta content=\"0;url=/httpservice/retry/enablejs?sei=1\" "
    "http-equiv=\"refresh\"></noscript></body></html>";

class CliScriptOnlyThreadTest : public CliFixture, public ::testing::WithParamInterface<bool> {};

// No pause is waited: Google is asked once, given up with the reason, and its other pages skipped;
// Baidu's pages are all read. The browser profile would otherwise pause 30 s after the block.
TEST_P(CliScriptOnlyThreadTest, GoogleIsGivenUpAtItsFirstPage) {
    const bool browser = GetParam();
    engine.SetOverride([](const std::string& url) -> std::optional<FakeResponse> {
        if (!Contains(url, "://www.google.com.hk/search?")) return std::nullopt;
        return FakeResponse{200, "text/html; charset=utf-8", kScriptOnlyPage};
    });
    std::vector<std::string> args = {"--keywords",
                                     KeywordFile({"K1", "K2"}),
                                     "--engine",
                                     "baidu",
                                     "--engine",
                                     "google",
                                     "--threads",
                                     "1",
                                     "--json",
                                     "--log",
                                     folder.File("requests.log"),
                                     "--request-profile",
                                     browser ? "browser" : "classic"};
    if (browser)
        for (const std::string& extra : {std::string("--cacert"), engine.CaFile(),
                                         std::string("--search-interval"), std::string("0")})
            args.push_back(extra);
    const ChildResult run = Cli(args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(Contains(run.err,
                         "谷歌只向运行JavaScript的浏览器返回结果页，本程序不运行网页脚本，"
                         "本次运行不再搜索谷歌\n"))
        << run.err;
    EXPECT_FALSE(Contains(run.err, "暂停")) << run.err;
    EXPECT_TRUE(Contains(run.err, "\n运行结束!\n")) << run.err;
    EXPECT_TRUE(Contains(run.err, "\n未搜索的关键字：0个\n")) << run.err;
    const Json google = Summary(run.out).at("engines").at(1);
    EXPECT_EQ(google.at("requested"), 1);
    EXPECT_EQ(google.at("blocked"), 1);
    EXPECT_EQ(google.at("blocked_by"), (Json{{"javascript", 1},
                                             {"captcha", 0},
                                             {"antispider", 0},
                                             {"turnstile", 0},
                                             {"http-429", 0},
                                             {"other", 0}}));
    EXPECT_EQ(google.at("skipped"), 2 * 8 - 1);
    EXPECT_EQ(google.at("given_up"), true);
    EXPECT_EQ(Summary(run.out).at("engines").at(0).at("read"), 16);
    EXPECT_TRUE(Contains(folder.Read("requests.log"), "\tblocked:javascript\t200\t"));
}

INSTANTIATE_TEST_SUITE_P(Profiles, CliScriptOnlyThreadTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Browser" : "Classic"; });

// Sogou's result links redirect to the page: its finds name the page, and --json gives the link
// as the results page listed it. Finds of a results page have no link.
TEST_F(CliCannotWorkThreadTest, FindsOfARedirectedLinkNameThePageTheyAreOn) {
    const ChildResult run =
        Cli({"--keywords", KeywordFile({"K"}), "--engine", "sogou", "--mode", "next", "--threads",
             "1", "--request-profile", "classic", "--json"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    int linked = 0;
    for (const Json& find : Finds(run.out)) {
        const std::string url = find.at("url");
        if (find.at("page") == "results") {
            EXPECT_TRUE(find.at("link").is_null()) << find;
            continue;
        }
        ++linked;
        const std::string link = find.at("link");
        EXPECT_TRUE(Contains(link, "://www.sogou.com/link?url=")) << link;
        EXPECT_EQ(url, FakeEngine::ForwardingTarget(link));
        EXPECT_EQ(find.at("address"), FakeEngine::ExpectedAddress(url));
    }
    EXPECT_EQ(linked, 8 * 3);
}

}  // namespace
