// The table of engines: every engine's URLs in both request profiles, its names and host, and the
// page size its reader is given.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/engine_table.h"
#include "text/code_page.h"

namespace {

struct UrlCase {
    const char* name;
    int kind;
    RequestProfile profile;
    int page;
    const char* url;  // for the query 邮箱 on the default host
};

using P = RequestProfile;

// The offset parameter derives from the page number differently per engine. Baidu pn is page ×
// size (2 × 100 = 200 classic, 7 × 50 = 350 browser). Google start is page × size (7 × 50 = 350, 2
// × 10 = 20). Bing first is page × 10 + 1 (1 → 11, 7 → 71). So360 pn and Sogou page are page + 1
// (1 → 2, 7 → 8).
const UrlCase kUrlCases[] = {
    // The older URLs, to the byte: Baidu in code page 936, 100 a page; Google 50 a page.
    {"BaiduClassicFirst", kEngineBaidu, P::kClassic, 0,
     "http://www.baidu.com/s?wd=%D3%CA%CF%E4&pn=0&rn=100"},
    {"BaiduClassicThird", kEngineBaidu, P::kClassic, 2,
     "http://www.baidu.com/s?wd=%D3%CA%CF%E4&pn=200&rn=100"},
    {"GoogleClassicFirst", kEngineGoogleHk, P::kClassic, 0,
     "http://www.google.com.hk/search?q=%E9%82%AE%E7%AE%B1&num=50&hl=zh-CN&start=0"},
    {"GoogleClassicLast", kEngineGoogleHk, P::kClassic, 7,
     "http://www.google.com.hk/search?q=%E9%82%AE%E7%AE%B1&num=50&hl=zh-CN&start=350"},
    {"BingClassic", kEngineBing, P::kClassic, 1,
     "http://cn.bing.com/search?q=%E9%82%AE%E7%AE%B1&first=11"},
    {"So360Classic", kEngineSo360, P::kClassic, 1, "http://www.so.com/s?q=%E9%82%AE%E7%AE%B1&pn=2"},
    {"SogouClassic", kEngineSogou, P::kClassic, 1,
     "http://www.sogou.com/web?query=%E9%82%AE%E7%AE%B1&page=2"},
    // Today's URLs: https, UTF-8 everywhere, the page sizes the engines honour.
    {"BaiduBrowserFirst", kEngineBaidu, P::kBrowser, 0,
     "https://www.baidu.com/s?wd=%E9%82%AE%E7%AE%B1&pn=0&rn=50&ie=utf-8"},
    {"BaiduBrowserLast", kEngineBaidu, P::kBrowser, 7,
     "https://www.baidu.com/s?wd=%E9%82%AE%E7%AE%B1&pn=350&rn=50&ie=utf-8"},
    {"GoogleBrowserFirst", kEngineGoogleHk, P::kBrowser, 0,
     "https://www.google.com.hk/search?q=%E9%82%AE%E7%AE%B1&hl=zh-CN&num=10&start=0"},
    {"GoogleBrowserThird", kEngineGoogleHk, P::kBrowser, 2,
     "https://www.google.com.hk/search?q=%E9%82%AE%E7%AE%B1&hl=zh-CN&num=10&start=20"},
    {"BingBrowserFirst", kEngineBing, P::kBrowser, 0,
     "https://cn.bing.com/search?q=%E9%82%AE%E7%AE%B1&first=1"},
    {"BingBrowserLast", kEngineBing, P::kBrowser, 7,
     "https://cn.bing.com/search?q=%E9%82%AE%E7%AE%B1&first=71"},
    {"So360BrowserFirst", kEngineSo360, P::kBrowser, 0,
     "https://www.so.com/s?q=%E9%82%AE%E7%AE%B1&pn=1"},
    {"So360BrowserLast", kEngineSo360, P::kBrowser, 7,
     "https://www.so.com/s?q=%E9%82%AE%E7%AE%B1&pn=8"},
    {"SogouBrowserFirst", kEngineSogou, P::kBrowser, 0,
     "https://www.sogou.com/web?query=%E9%82%AE%E7%AE%B1&page=1"},
    {"SogouBrowserLast", kEngineSogou, P::kBrowser, 7,
     "https://www.sogou.com/web?query=%E9%82%AE%E7%AE%B1&page=8"},
};

class SearchUrlTest : public ::testing::TestWithParam<UrlCase> {};

// The whole URL is compared as text, so parameter order, case and percent-encoding must match byte
// for byte.
TEST_P(SearchUrlTest, IsTheEnginesUrlForTheProfileAndPage) {
    const UrlCase& c = GetParam();
    const EngineEntry* engine = FindEngine(c.kind);
    ASSERT_NE(engine, nullptr);
    // The query is passed as code page 936 text; the expected URLs show it carried as those bytes
    // only for Baidu classic and converted to UTF-8 everywhere else.
    EXPECT_EQ(SearchUrl(*engine, c.profile, engine->defaultHost, Gbk("邮箱"), c.page).str(), c.url);
}

INSTANTIATE_TEST_SUITE_P(Table, SearchUrlTest, ::testing::ValuesIn(kUrlCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A host with a port and an empty query go in unchanged, giving "wd="; Baidu classic page 1 gives
// pn=100.
TEST(SearchUrlTest, HostAndQueryGoInAsGivenEvenWhenEmpty) {
    const EngineEntry* baidu = FindEngine(kEngineBaidu);
    EXPECT_EQ(SearchUrl(*baidu, P::kClassic, "127.0.0.1:8080", "", 1).str(),
              "http://127.0.0.1:8080/s?wd=&pn=100&rn=100");
    // The browser profile percent-encodes every byte, letters included, so "a b" becomes
    // %61%20%62, and Sogou's page 0 becomes page=1.
    EXPECT_EQ(SearchUrl(*FindEngine(kEngineSogou), P::kBrowser, "h", "a b", 0).str(),
              "https://h/web?query=%61%20%62&page=1");
}

// The table must list the engines in this order. Lookups by kind and by console name must return
// the address of the table's own entry.
TEST(EngineTableTest, KindsNamesAndHostsAreThoseOfEachEngine) {
    const std::span<const EngineEntry> engines = Engines();
    ASSERT_EQ(engines.size(), static_cast<size_t>(kEngineCount));
    const struct {
        int kind;
        const char* display;
        const char* console;
        const char* host;
    } expected[] = {{kEngineBaidu, "百度", "baidu", "www.baidu.com"},
                    {kEngineGoogleHk, "谷歌", "google", "www.google.com.hk"},
                    {kEngineBing, "必应", "bing", "cn.bing.com"},
                    {kEngineSo360, "360搜索", "so360", "www.so.com"},
                    {kEngineSogou, "搜狗", "sogou", "www.sogou.com"}};
    for (size_t i = 0; i < engines.size(); ++i) {
        SCOPED_TRACE(expected[i].console);
        EXPECT_EQ(engines[i].kind, expected[i].kind);
        EXPECT_STREQ(engines[i].displayName, expected[i].display);
        EXPECT_STREQ(engines[i].consoleName, expected[i].console);
        EXPECT_STREQ(engines[i].defaultHost, expected[i].host);
        EXPECT_EQ(FindEngine(expected[i].kind), &engines[i]);
        EXPECT_EQ(FindEngineByConsoleName(expected[i].console), &engines[i]);
        EXPECT_NE(engines[i].read, nullptr);
        // A fresh EngineHosts gives each engine's default host.
        EXPECT_EQ(EngineHosts().Get(expected[i].kind), expected[i].host);
    }
    // Kind 0, kind -1 and one past the count all find nothing.
    for (int other : {0, kEngineCount + 1, -1}) EXPECT_EQ(FindEngine(other), nullptr);
    // Console names match exactly: "Baidu", a host name, or a partial name such as "360" find
    // nothing.
    for (const char* other : {"", "Baidu", "google.com.hk", "360"})
        EXPECT_EQ(FindEngineByConsoleName(other), nullptr) << other;
}

// The reader of page p is told the results it holds: p x the page size, and the page size, which
// is also what the URL asks for wherever the URL names a size.
TEST(EngineTableTest, PageSizesOfEachProfile) {
    // The page size of each profile, per kind.
    const struct {
        int kind;
        int classic, browser;
    } sizes[] = {{kEngineBaidu, 100, 50},
                 {kEngineGoogleHk, 50, 10},
                 {kEngineBing, 10, 10},
                 {kEngineSo360, 10, 10},
                 {kEngineSogou, 10, 10}};
    // Wherever the URL names a size, it agrees with the page size (Baidu rn=100 classic, rn=50
    // browser). Bing's URL names none, yet its first parameter steps by its page size of 10.
    for (const auto& s : sizes) {
        const EngineEntry& engine = *FindEngine(s.kind);
        EXPECT_EQ(UrlForm(engine, P::kClassic).pageSize, s.classic) << engine.consoleName;
        EXPECT_EQ(UrlForm(engine, P::kBrowser).pageSize, s.browser) << engine.consoleName;
    }
}

// Set ignores kinds outside the table, and Get gives "" for them. A kind never set falls back to
// its default host.
TEST(EngineHostsTest, SetsOnlyKindsOfTheTable) {
    EngineHosts hosts;
    hosts.Set(kEngineSo360, "so.internal:81");
    hosts.Set(kEngineNone, "nowhere");
    hosts.Set(kEngineCount + 1, "nowhere");
    EXPECT_EQ(hosts.Get(kEngineSo360), "so.internal:81");
    EXPECT_EQ(hosts.Get(kEngineSogou), "www.sogou.com");
    EXPECT_EQ(hosts.Get(kEngineNone), "");
    EXPECT_EQ(hosts.Get(kEngineCount + 1), "");
}

// Each name maps back to its profile, and matching is exact: differences in case, a trailing space
// or an unknown word all give nullopt.
TEST(RequestProfileTest, NamesBothWaysAndNothingElse) {
    EXPECT_EQ(kDefaultRequestProfile, P::kBrowser);
    for (P profile : {P::kBrowser, P::kClassic})
        EXPECT_EQ(RequestProfileFromName(RequestProfileName(profile)), profile);
    EXPECT_STREQ(RequestProfileName(P::kBrowser), "browser");
    EXPECT_STREQ(RequestProfileName(P::kClassic), "classic");
    for (const char* other : {"", "Browser", "CLASSIC", "browser ", "modern"})
        EXPECT_EQ(RequestProfileFromName(other), std::nullopt) << other;
}

}  // namespace
