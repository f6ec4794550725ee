// Every engine's search URL in both request profiles, fetched as a worker fetches it from the
// fake engine on loopback (over TLS for https://, trusted through the fetch options) and read by
// the engine's reader from the table: the links and the verdict a run goes on with.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine_table.h"
#include "engine/fetch_page.h"
#include "support/fake_engine.h"
#include "support/proxy_env.h"
#include "text/code_page.h"

namespace {

// One case: an engine kind and the request profile whose search URL is fetched.
struct PageCase {
    int kind;
    RequestProfile profile;
};

// Gives names such as "baidu_browser" from the console name and profile name; these serve both as
// the test name and as the printed parameter.
std::string CaseName(const PageCase& c) {
    return std::string(FindEngine(c.kind)->consoleName) + "_" + RequestProfileName(c.profile);
}

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << CaseName(c);
}

class EnginePagesThreadTest : public ::testing::TestWithParam<PageCase> {
protected:
    // Every engine's fake results page holds four links, which the test later asserts.
    static FakeEngineOptions Options() {
        FakeEngineOptions options;
        options.baiduResultsPerPage = options.googleResultsPerPage = 4;
        options.bingResultsPerPage = options.so360ResultsPerPage = 4;
        options.sogouResultsPerPage = 4;
        return options;
    }

    // The fake engine must be running before its proxy URL and CA file can be read. The scoped
    // environment points both proxy settings at it, and caFile lets TLS fetches accept its
    // certificate.
    void SetUp() override {
        ASSERT_TRUE(engine.Start());
        env.emplace(engine.ProxyUrl(), engine.ProxyUrl());
        fetch.caFile = engine.CaFile();
    }
    void TearDown() override {
        engine.Stop();
        env.reset();
    }

    FakeEngine engine{Options()};
    std::optional<ScopedProxyEnv> env;
    FetchOptions fetch;
};

TEST_P(EnginePagesThreadTest, ResultsPageGivesItsLinksAndTheLinksLeadToTheirPages) {
    const EngineEntry& entry = *FindEngine(GetParam().kind);
    const RequestProfile profile = GetParam().profile;
    // Page 2 is used so that the reader's base is nonzero: with Baidu's browser page size of 50,
    // the base is 100.
    const int page = 2;
    const CString url = SearchUrl(entry, profile, entry.defaultHost, Gbk("邮箱 A"), page);
    FetchedResultsPage fetched = FetchResultsPage(url, fetch);
    ASSERT_EQ(fetched.status, 200) << url.str();
    EXPECT_EQ(fetched.finalUrl, url.str());
    // Removing the highlight tags lets the expected address be matched as one unbroken run of
    // text.
    fetched.text.Replace("<em>", "");
    fetched.text.Replace("</em>", "");
    EXPECT_NE(fetched.text.Find(FakeEngine::ExpectedAddress(url.str())), -1);
    CString lowered = fetched.text;
    EXPECT_NE(lowered.MakeLower().Find(Gbk(FakeEngine::ExpectedTitle(url.str()))), -1);

    ResultsPage results;
    results.body = fetched.body;
    results.charset = fetched.charset;
    results.finalUrl = fetched.finalUrl;
    results.status = fetched.status;
    // The reading points at fetched.text, so fetched must stay alive until entry.read returns.
    results.text = &fetched.text;
    results.base = page * UrlForm(entry, profile).pageSize;
    results.count = UrlForm(entry, profile).pageSize;
    results.addressesFound = 1;
    const ResultsPageReading reading = entry.read(results);
    EXPECT_EQ(reading.verdict, PageVerdict::kResults) << reading.reason;
    // The reader must return the very links the fake engine served for this URL, in the same
    // order.
    ASSERT_EQ(reading.links, engine.LinksOf(url.str()));
    ASSERT_EQ(reading.links.size(), 4u);

    // Each link gives its page, also one the engine forwards with a redirection.
    for (const std::string& link : reading.links) {
        // Each link is fetched directly, and its page must contain the address the fake engine
        // expects for that link.
        const CString linked = FetchPage(link, "GET", nullptr, 0, nullptr, 80, fetch);
        EXPECT_NE(linked.Find(FakeEngine::ExpectedAddress(link)), -1) << link;
    }
}

// Builds one case for each engine of the table under each of the two profiles.
std::vector<PageCase> AllCases() {
    std::vector<PageCase> cases;
    for (const EngineEntry& engine : Engines())
        for (RequestProfile profile : {RequestProfile::kClassic, RequestProfile::kBrowser})
            cases.push_back({engine.kind, profile});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryEngine, EnginePagesThreadTest, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
