// The readers on real results pages and block pages saved from the web.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/link_parse.h"
#include "engine/results_page.h"
#include "support/saved_pages.h"

namespace {

using Reader = ResultsPageReading (*)(const ResultsPage&);

// Final addresses handed to SavedResultsPage with each saved page. Cases for the other engines
// write theirs inline.
constexpr const char* kBaiduUrl = "http://www.baidu.com/s";
constexpr const char* kGoogleUrl = "http://www.google.com.hk/search";

// One saved page: the file, the reader to run on it, the address it was served from, and the
// verdict and reason expected. The charset it is read in defaults to UTF-8.
struct SavedPageCase {
    const char* name;
    const char* file;
    Reader read;
    const char* finalUrl;
    PageVerdict verdict;
    const char* reason;
    PageCharset charset = PageCharset::kUtf8;
};

// Lets gtest name a failing case by its file instead of dumping the struct's bytes.
void PrintTo(const SavedPageCase& c, std::ostream* os) {
    *os << c.file;
}

// Loads the saved file, wraps it with the case's charset and final address, and runs the case's
// reader on the wrapped page.
ResultsPageReading ReadSaved(const SavedPageCase& c) {
    SavedResultsPage saved(ReadSavedPage(c.file), c.charset, c.finalUrl);
    return c.read(saved.page);
}

// A found link matches by its main form or, when one is listed, its alternative form. An empty
// alternative is skipped, so it cannot make an empty link match.
bool Matches(const ExpectedLink& expected, const std::string& link) {
    return link == expected.link || (!expected.alternative.empty() && link == expected.alternative);
}

// Pages whose expected links are listed in links/: every organic result in order, and nothing
// but the engine's own cards beside them.
class SavedPageLinksTest : public ::testing::TestWithParam<SavedPageCase> {};

TEST_P(SavedPageLinksTest, FindsEveryOrganicResultInOrderAndNothingButCards) {
    // The expected list covers both organic results and the engine's cards, each with a flag
    // saying which it is.
    const std::vector<ExpectedLink> expected = ReadExpectedLinks(GetParam().file);
    const ResultsPageReading reading = ReadSaved(GetParam());

    std::vector<std::string> organic, found;
    for (const ExpectedLink& e : expected)
        if (e.organic) organic.push_back(e.link);
    // Any link that is not in the expected list fails at once. Card links may appear anywhere and
    // are ignored. Organic matches are collected in found order under their main form, even when
    // matched by the alternative, so the comparison below checks both order and completeness.
    for (const std::string& link : reading.links) {
        const auto match = std::find_if(expected.begin(), expected.end(),
                                        [&](const ExpectedLink& e) { return Matches(e, link); });
        ASSERT_NE(match, expected.end()) << "not a result of the page: " << link;
        if (match->organic) found.push_back(match->link);
    }
    EXPECT_EQ(found, organic);
    // The reason is compared as exact text, for example "10 links" or the name of the block page.
    EXPECT_EQ(reading.verdict, GetParam().verdict);
    EXPECT_EQ(reading.reason, GetParam().reason);
}

// Cases read as results say how many links the reader reports. Block pages get kBlocked and a
// reason naming the kind of block.
INSTANTIATE_TEST_SUITE_P(
    Pages, SavedPageLinksTest,
    ::testing::Values(
        SavedPageCase{"Baidu2015", "baidu_2015-01_number_utf8.html", ReadBaiduResults, kBaiduUrl,
                      PageVerdict::kResults, "10 links"},
        SavedPageCase{"Baidu2018", "baidu_2018-09_key668_c-container.html", ReadBaiduResults,
                      kBaiduUrl, PageVerdict::kResults, "10 links"},
        SavedPageCase{"Baidu2020", "baidu_2020-08_python_utf8.html", ReadBaiduResults, kBaiduUrl,
                      PageVerdict::kResults, "10 links"},
        SavedPageCase{"Baidu2021", "baidu_2021-05_hello_result-op-cards.html", ReadBaiduResults,
                      kBaiduUrl, PageVerdict::kResults, "11 links"},
        // Baidu's publishing host among the results.
        SavedPageCase{"BaiduBaijiahao", "baidu_written_baijiahao-results.html", ReadBaiduResults,
                      kBaiduUrl, PageVerdict::kResults, "7 links"},
        // The security check of 2026, which says "wappass" nowhere.
        SavedPageCase{"BaiduSecurityCheck2026", "baidu_2026-03_anquanyanzheng-mkdjump.html",
                      ReadBaiduResults, kBaiduUrl, PageVerdict::kBlocked, "baidu security check"},
        SavedPageCase{"GoogleSorry2020", "google_2020-10_sorry_recaptcha.html", ReadGoogleResults,
                      kGoogleUrl, PageVerdict::kBlocked, "captcha-form"},
        SavedPageCase{"GoogleBasic2021", "google_2021-05_hello_basic-url-q.html", ReadGoogleResults,
                      kGoogleUrl, PageVerdict::kResults, "8 links"},
        SavedPageCase{"GoogleDesktop2021", "google_2021-11_google_num100-a-h3.html",
                      ReadGoogleResults, kGoogleUrl, PageVerdict::kResults, "98 links"},
        SavedPageCase{"GoogleNoJs2023", "google_2023_nojs_no-h3r.html", ReadGoogleResults,
                      kGoogleUrl, PageVerdict::kResults, "10 links"},
        SavedPageCase{"GoogleNoJs2023Hundred", "google_2023-06_google_nojs-num100-url-q.html",
                      ReadGoogleResults, kGoogleUrl, PageVerdict::kResults, "99 links"},
        SavedPageCase{"GoogleEnableJs2026", "google_2026-07_enablejs-shell_trunc30000.html",
                      ReadGoogleResults, kGoogleUrl, PageVerdict::kBlocked, "javascript shell"},
        SavedPageCase{"Bing2021", "bing_2021-01_bing_nojs-b-algo.html", ReadBingResults,
                      "https://cn.bing.com/search", PageVerdict::kResults, "32 links"},
        SavedPageCase{"BingClickLinks2026", "bing_2026-04_javascript-tutorial_ck-a.html",
                      ReadBingResults, "https://www.bing.com/search?q=javascript+tutorial",
                      PageVerdict::kResults, "10 links"},
        SavedPageCase{"BingCn2026", "bing-cn_2026-05_bilibili_b-algo.html", ReadBingResults,
                      "https://cn.bing.com/search?q=bilibili", PageVerdict::kResults, "10 links"},
        SavedPageCase{"BingTurnstile2026", "bing_2026-06_python_turnstile-challenge.html",
                      ReadBingResults, "https://www.bing.com/search?q=Python&count=5",
                      PageVerdict::kBlocked, "turnstile challenge"},
        // Both heading layouts in one page, as served and as a browser saves it.
        SavedPageCase{"BingAlgoheaderServed", "bing_written_algoheader-mixed_served.html",
                      ReadBingResults, "https://cn.bing.com/search?q=python", PageVerdict::kResults,
                      "5 links"},
        SavedPageCase{"BingAlgoheaderSaved", "bing_written_algoheader-mixed_saved.html",
                      ReadBingResults, "https://cn.bing.com/search?q=python", PageVerdict::kResults,
                      "5 links"},
        SavedPageCase{"So3602022", "so360_2022-09_dizhen_res-list-mdurl.html", ReadSo360Results,
                      "https://www.so.com/s", PageVerdict::kResults, "10 links"},
        SavedPageCase{"Sogou2022", "sogou_2022-03_qiqiang_vrwrap-link.html", ReadSogouResults,
                      "https://www.sogou.com/web", PageVerdict::kResults, "10 links"}),
    [](const ::testing::TestParamInfo<SavedPageCase>& info) { return info.param.name; });

// Pages without any markup of today: the older readers read them, and their links pass on
// exactly as those readers give them.
class SavedOlderPageTest : public ::testing::TestWithParam<SavedPageCase> {};

TEST_P(SavedOlderPageTest, GivesTheOlderReadersLinksUntouched) {
    // Wraps the page itself rather than calling ReadSaved, because the older parsers need the raw
    // text and the page's base and count.
    SavedResultsPage saved(ReadSavedPage(GetParam().file), GetParam().charset, GetParam().finalUrl);
    CStringArray older;
    // The Google cases go to the older Google parser. Every other case here, all of them Baidu,
    // goes to the older Baidu parser with the page's base and count.
    if (GetParam().read == ReadGoogleResults)
        ParseGoogleLinks(saved.text, older);
    else
        ParseBaiduLinks(saved.text, older, saved.page.base, saved.page.count);
    std::vector<std::string> expected;
    for (const CString& link : older) expected.push_back(link.str());

    // The reader's links must equal the older parser's output element for element, with order and
    // duplicates kept.
    const ResultsPageReading reading = GetParam().read(saved.page);
    EXPECT_EQ(reading.links, expected);
    EXPECT_EQ(reading.verdict, GetParam().verdict);
    EXPECT_EQ(reading.reason, GetParam().reason);
}

// The expected verdicts show that a page read by neither reader ends up kUnrecognised with the
// reason "no known markup".
INSTANTIATE_TEST_SUITE_P(
    Pages, SavedOlderPageTest,
    ::testing::Values(
        // Nine quoted <h3 class="r"> headings, each with its direct link.
        SavedPageCase{"Google2015", "google_2015-01_goo_h3r-quoted.html", ReadGoogleResults,
                      kGoogleUrl, PageVerdict::kResults, "9 links"},
        // Headings written <h3 class=r> with the link inside: neither reader finds a result,
        // and the page says nothing the verdict knows.
        SavedPageCase{"Google2010", "google_2010_ipod_h3r-unquoted.html", ReadGoogleResults,
                      kGoogleUrl, PageVerdict::kUnrecognised, "no known markup"},
        // Baidu's home page in GB2312: no results and no marker.
        SavedPageCase{"BaiduHomeGbk", "baidu_home_gb2312_nores.html", ReadBaiduResults,
                      "http://www.baidu.com/", PageVerdict::kUnrecognised, "no known markup",
                      PageCharset::kAnsi}),
    [](const ::testing::TestParamInfo<SavedPageCase>& info) { return info.param.name; });

// Workers read their pages at the same time: the readers keep no state between calls.
TEST(ResultsPageReadersThreadTest, ReadingsOnManyThreadsMatchOneThreadsReadings) {
    // The verdict and reason are left empty because this test compares only links.
    const SavedPageCase pages[] = {
        {"", "baidu_2021-05_hello_result-op-cards.html", ReadBaiduResults, kBaiduUrl, {}, ""},
        {"", "google_2023-06_google_nojs-num100-url-q.html", ReadGoogleResults, kGoogleUrl, {}, ""},
        {"", "bing_2021-01_bing_nojs-b-algo.html", ReadBingResults, "https://cn.bing.com/", {}, ""},
        {"",
         "so360_2022-09_dizhen_res-list-mdurl.html",
         ReadSo360Results,
         "https://www.so.com/s",
         {},
         ""},
        {"",
         "sogou_2022-03_qiqiang_vrwrap-link.html",
         ReadSogouResults,
         "https://www.sogou.com/",
         {},
         ""}};
    // Reference readings, taken one page at a time on this thread.
    std::vector<std::vector<std::string>> alone;
    for (const SavedPageCase& page : pages) alone.push_back(ReadSaved(page).links);

    // Four threads each read all five pages twice, giving ten readings per thread in page order.
    std::vector<std::vector<std::vector<std::string>>> together(4);
    std::vector<std::thread> threads;
    for (auto& readings : together)
        threads.emplace_back([&pages, &readings] {
            for (int round = 0; round < 2; ++round)
                for (const SavedPageCase& page : pages) readings.push_back(ReadSaved(page).links);
        });
    for (std::thread& t : threads) t.join();
    for (const auto& readings : together)
        for (size_t i = 0; i < readings.size(); ++i) EXPECT_EQ(readings[i], alone[i % 5]);
}

}  // namespace
