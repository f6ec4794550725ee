// velmora-cli over every engine in both request profiles against the fake engine on 127.0.0.1:
// the URLs each engine is asked for, the links followed, the finds printed. Runs over HTTPS trust
// the fake engine's certificate through --cacert.
#include <gtest/gtest.h>

#include <sstream>

#include "e2e/cli_fixture.h"
#include "engine/engine_table.h"
#include "support/expected_search.h"

namespace {

using namespace std::chrono_literals;

class CliEnginesThreadTest : public CliFixture {
protected:
    // velmora-cli, trusting the fake engine's certificate for https:// beside the system's, and
    // without pacing: these runs check the order of the walk, which pacing may change.
    ChildResult TrustingCli(std::vector<std::string> args) {
        for (const char* extra : {"--cacert", "--search-interval"}) args.push_back(extra);
        args.insert(args.end() - 1, engine.CaFile());
        args.push_back("0");
        return Cli(args);
    }

    // What one worker fetches, in order, and what it harvests: each results page of the engines,
    // each followed by its links; a forwarding link is followed to its target, whose finds name
    // the target, the page they are on.
    struct Walk {
        std::vector<std::string> requested;
        std::vector<PrintedFind> finds;  // without their numbers
    };
    Walk ExpectedWalk(const std::string& query, const std::vector<int>& kinds, bool browser,
                      bool links) const {
        Walk walk;
        const auto harvest = [&walk](const std::string& url) {
            walk.finds.push_back(
                {"", FakeEngine::ExpectedAddress(url), FakeEngine::ExpectedTitle(url), url});
        };
        for (int kind : kinds) {
            for (const std::string& url : ExpectedEngineUrls(query, kind, browser)) {
                walk.requested.push_back(url);
                harvest(url);
                for (const std::string& link : links ? engine.LinksOf(url) : Strings()) {
                    walk.requested.push_back(link);
                    const std::string target = FakeEngine::ForwardingTarget(link);
                    if (!target.empty()) walk.requested.push_back(target);
                    walk.finds.push_back({"", FakeEngine::ExpectedAddress(link),
                                          FakeEngine::ExpectedTitle(link),
                                          target.empty() ? link : target});
                }
            }
        }
        return walk;
    }

    using Strings = std::vector<std::string>;

    static std::vector<PrintedFind> WithoutIds(std::vector<PrintedFind> finds) {
        for (PrintedFind& f : finds) f.id.clear();
        return finds;
    }
};

// The default profile is the browser one: today's URLs over https, each engine's own markup.
TEST_F(CliEnginesThreadTest, BrowserProfileRunOverEveryEngineFollowsEachEnginesLinks) {
    const ChildResult run =
        TrustingCli({"--keywords", KeywordFile({Gb("邮箱")}), "--engine", "sogou", "--engine",
                     "so360", "--engine", "bing", "--engine", "google", "--engine", "baidu",
                     "--mode", "next", "--threads", "1"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const Walk walk = ExpectedWalk(Gb("邮箱"), {1, 2, 3, 4, 5}, true, true);
    ASSERT_EQ(walk.finds.size(), 5u * 8u * 4u);
    EXPECT_EQ(engine.Requests(), walk.requested);
    EXPECT_EQ(WithoutIds(ParseFinds(run.out)), walk.finds);
    EXPECT_NE(run.err.find("共找到 160 个地址"), std::string::npos) << run.err;
}

TEST_F(CliEnginesThreadTest, ClassicRunOfTheNewerEnginesAsksOverHttp) {
    const ChildResult run = Cli({"--keywords", KeywordFile({"K", Gb("邮箱")}), "--engine", "bing",
                                 "--engine", "so360", "--engine", "sogou", "--mode", "next",
                                 "--threads", "1", "--request-profile", "classic"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    Walk walk = ExpectedWalk("K", {3, 4, 5}, false, true);
    const Walk second = ExpectedWalk(Gb("邮箱"), {3, 4, 5}, false, true);
    walk.requested.insert(walk.requested.end(), second.requested.begin(), second.requested.end());
    walk.finds.insert(walk.finds.end(), second.finds.begin(), second.finds.end());
    EXPECT_EQ(engine.Requests(), walk.requested);
    EXPECT_EQ(WithoutIds(ParseFinds(run.out)), walk.finds);
}

// The value of a query key of a URL, percent-decoded.
std::string QueryValue(const std::string& url, const std::string& key) {
    const size_t at = url.find(key + "=");
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 1;
    const std::string escaped = url.substr(from, url.find('&', from) - from);
    std::string value;
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '%' && i + 2 < escaped.size()) {
            value += static_cast<char>(std::stoi(escaped.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            value += escaped[i];
        }
    }
    return value;
}

// A UTF-8 keyword file in scripts code page 936 lacks (Hangul, an emoji, Japanese kana): each
// engine that takes UTF-8 is asked for every keyword intact, and the finds name it as it was.
TEST_F(CliEnginesThreadTest, KeywordsInAnyScriptAreSearchedIntact) {
    const std::vector<std::string> words = {"한국어 검색", "\xF0\x9F\x98\x80", "ひらがな"};
    std::string text;
    for (const std::string& word : words) text += word + "\n";
    const ChildResult run =
        TrustingCli({"--keywords", folder.Write("utf8.txt", text), "--engine", "baidu", "--engine",
                     "google", "--addition", "연락처", "--threads", "1", "--json"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    std::vector<std::string> expected;
    for (const std::string& word : words)
        for (const std::string& query : {word, word + " 연락처"})
            for (int page = 0; page < 16; ++page) expected.push_back(query);
    std::vector<std::string> asked;
    for (const std::string& url : engine.Requests())
        asked.push_back(
            QueryValue(url, url.find("www.baidu.com") != std::string::npos ? "wd" : "q"));
    EXPECT_EQ(asked, expected);
    // Every find names its keyword and additional keyword as they were written.
    size_t finds = 0;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"summary\"") != std::string::npos) continue;
        const size_t word = finds / 32;
        ASSERT_LT(word, words.size()) << line;
        EXPECT_NE(line.find("\"keyword\":\"" + words[word] + "\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"addition\":" + std::string(finds % 32 < 16 ? "null" : "\"연락처\"")),
                  std::string::npos)
            << line;
        ++finds;
    }
    EXPECT_EQ(finds, 3u * 2u * 16u);
}

struct EngineUrlCase {
    int kind;
    RequestProfile profile;
};

std::string CaseName(const EngineUrlCase& c) {
    return std::string(FindEngine(c.kind)->consoleName) + "_" + RequestProfileName(c.profile);
}

void PrintTo(const EngineUrlCase& c, std::ostream* os) {
    *os << CaseName(c);
}

class CliEngineUrlThreadTest : public CliEnginesThreadTest,
                               public ::testing::WithParamInterface<EngineUrlCase> {};

// Each engine on its own, in each profile: its eight results pages, one find on each.
TEST_P(CliEngineUrlThreadTest, AsksTheEnginesUrlsOfTheProfile) {
    const EngineUrlCase& c = GetParam();
    const bool browser = c.profile == RequestProfile::kBrowser;
    const ChildResult run = TrustingCli({"--keywords", KeywordFile({Gb("邮箱")}), "--engine",
                                         FindEngine(c.kind)->consoleName, "--threads", "1",
                                         "--request-profile", RequestProfileName(c.profile)});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const Walk walk = ExpectedWalk(Gb("邮箱"), {c.kind}, browser, false);
    EXPECT_EQ(engine.Requests(), walk.requested);
    EXPECT_EQ(WithoutIds(ParseFinds(run.out)), walk.finds);
}

std::vector<EngineUrlCase> AllCases() {
    std::vector<EngineUrlCase> cases;
    for (const EngineEntry& engine : Engines())
        for (RequestProfile profile : {RequestProfile::kBrowser, RequestProfile::kClassic})
            cases.push_back({engine.kind, profile});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryEngine, CliEngineUrlThreadTest, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
