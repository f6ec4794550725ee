// The verdict of each reader on small pages: blocks, pages without results, pages the readers do
// not know.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/results_page.h"
#include "support/saved_pages.h"
#include "text/code_page.h"

// Lets gtest print a mismatched verdict by its VerdictName string, such as "no-results", instead
// of a raw enum value.
void PrintTo(PageVerdict verdict, std::ostream* os) {
    *os << VerdictName(verdict);
}

namespace {

using Reader = ResultsPageReading (*)(const ResultsPage&);

// Ordinary search addresses, used as the final address wherever the case turns on the body or the
// status rather than on the address.
constexpr const char* kBaidu = "http://www.baidu.com/s?wd=x";
constexpr const char* kGoogle = "https://www.google.com.hk/search?q=x";
constexpr const char* kBing = "https://www.bing.com/search?q=x";

// One Baidu result block inside content_left holding one outside link; a reader given this alone,
// or with more text after it, reports "1 link".
const std::string kBaiduResult =
    "<div id=\"content_left\"><div class=\"result c-container\" id=\"1\"><h3><a "
    "href=\"http://a.cn/\">t</a></h3></div></div>";
// One Google result, a link around an h3 heading, which the Google reader counts as "1 link".
const std::string kGoogleResult = "<a href=\"https://a.com/\"><h3>t</h3></a>";
// Every Google page, with results or without, carries this for browsers without JavaScript.
const std::string kEnableJs =
    "<noscript><meta content=\"0;url=/httpservice/retry/enablejs?sei=1\" "
    "http-equiv=\"refresh\"></noscript>";

// One saved page and the reading expected from it; the trailing fields have defaults, so most
// cases give only the first six.
struct VerdictCase {
    // Becomes the gtest case name, so it may hold only letters, digits and underscores.
    const char* name;
    // The engine's reader to run, chosen per case so one page can be judged by a reader that does
    // not own it, as in antispider_path_elsewhere_is_no_block.
    Reader read;
    // The address the page ended on; some blocks, such as Google's sorry page or Baidu's wappass
    // host, are found from this alone with an empty or trivial body.
    const char* finalUrl;
    // Raw bytes in the case's charset; the GBK cases pass bytes from Gbk(...).str() rather than
    // UTF-8 text.
    std::string body;
    PageVerdict verdict;
    // Compared as a whole string, and for blocked cases also the key into kBlockKindOfReason.
    const char* reason;
    // Written into page.status; empty_page uses 0, which still yields "no known markup" rather
    // than an http reason.
    long status = 200;
    // Written into page.addressesFound; one address turns a page saying nothing was found into
    // results, but three do not lift a block page.
    int addresses = 0;
    PageCharset charset = PageCharset::kUtf8;
};

// Prints only the case name, so a failure shows which case it was instead of a dump of every
// field.
void PrintTo(const VerdictCase& c, std::ostream* os) {
    *os << c.name;
}

class VerdictTest : public ::testing::TestWithParam<VerdictCase> {};

// The kind of block the user is told, by the reason the reader gives.
const std::map<std::string, std::string> kBlockKindOfReason = {
    {"http 429", "http-429"},           {"sorry page", "captcha"},
    {"wappass.baidu.com", "captcha"},   {"antispider", "antispider"},
    {"captcha-form", "captcha"},        {"g-recaptcha", "captcha"},
    {"unusual traffic", "captcha"},     {"baidu security check", "captcha"},
    {"baidu timeout page", "other"},    {"turnstile challenge", "turnstile"},
    {"javascript shell", "javascript"},
};

// Builds the page from the case, runs the chosen reader on it, and checks the verdict, the exact
// reason, and the block kind that the reason implies.
TEST_P(VerdictTest, JudgesThePage) {
    const VerdictCase& c = GetParam();
    SavedResultsPage saved(c.body, c.charset, c.finalUrl);
    // The status and address count are set after the page is built, so they override whatever
    // SavedResultsPage put there.
    saved.page.status = c.status;
    saved.page.addressesFound = c.addresses;
    const ResultsPageReading reading = c.read(saved.page);
    EXPECT_EQ(reading.verdict, c.verdict);
    EXPECT_EQ(reading.reason, c.reason);
    if (c.verdict == PageVerdict::kBlocked) {
        // Asserting first stops the test before at() would throw on a reason missing from the map,
        // and the streamed reason names the missing key.
        ASSERT_TRUE(kBlockKindOfReason.count(c.reason)) << c.reason;
        EXPECT_STREQ(BlockKindName(reading.block), kBlockKindOfReason.at(c.reason).c_str());
    } else {
        // Only a blocked verdict may carry a block kind; results, no-results and unrecognised
        // pages must all say kNone.
        EXPECT_EQ(reading.block, BlockKind::kNone);
    }
}

// Each block signal the readers know, each on its own. A 429 status beats a body with results in
// it, an antispider path counts only for the Sogou reader, "#b_results" inside a script string
// does not count as a Bing results list, and found addresses do not turn a block page into
// results.
INSTANTIATE_TEST_SUITE_P(
    Blocked, VerdictTest,
    ::testing::Values(VerdictCase{"too_many_requests_even_with_results", ReadBaiduResults, kBaidu,
                                  kBaiduResult, PageVerdict::kBlocked, "http 429", 429},
                      VerdictCase{"google_sorry_address", ReadGoogleResults,
                                  "https://www.google.com/sorry/index?continue=x", "<p>x</p>",
                                  PageVerdict::kBlocked, "sorry page"},
                      VerdictCase{"baidu_wappass_host", ReadBaiduResults,
                                  "https://wappass.baidu.com/static/captcha/tuxing.html?ak=1", "",
                                  PageVerdict::kBlocked, "wappass.baidu.com"},
                      VerdictCase{"sogou_antispider_path", ReadSogouResults,
                                  "https://www.sogou.com/antispider/?from=%2Fweb", "",
                                  PageVerdict::kBlocked, "antispider"},
                      VerdictCase{"antispider_path_elsewhere_is_no_block", ReadBingResults,
                                  "https://cn.bing.com/antispider/", "", PageVerdict::kUnrecognised,
                                  "no known markup"},
                      VerdictCase{"google_captcha_form", ReadGoogleResults, kGoogle,
                                  "<form id=captcha-form action=index method=post></form>",
                                  PageVerdict::kBlocked, "captcha-form"},
                      VerdictCase{"google_recaptcha", ReadGoogleResults, kGoogle,
                                  "<div class=\"g-recaptcha\" data-sitekey=\"k\"></div>",
                                  PageVerdict::kBlocked, "g-recaptcha"},
                      VerdictCase{
                          "google_unusual_traffic", ReadGoogleResults, kGoogle,
                          "<div>Our systems have detected unusual traffic from your computer "
                          "network.</div>",
                          PageVerdict::kBlocked, "unusual traffic"},
                      VerdictCase{"baidu_security_check", ReadBaiduResults, kBaidu,
                                  "<title> 百度安全验证 </title><div class=\"vcode-body\"></div>",
                                  PageVerdict::kBlocked, "baidu security check"},
                      VerdictCase{"baidu_security_check_in_gbk", ReadBaiduResults, kBaidu,
                                  Gbk("<title>百度安全验证</title>").str(), PageVerdict::kBlocked,
                                  "baidu security check", 200, 0, PageCharset::kAnsi},
                      VerdictCase{"baidu_timeout_page", ReadBaiduResults, kBaidu,
                                  "<div class=\"timeout-title\">网络不给力，请稍后重试</div>",
                                  PageVerdict::kBlocked, "baidu timeout page"},
                      VerdictCase{"bing_turnstile_widget", ReadBingResults, kBing,
                                  "<title>x - Search</title><script>var r=\"#b_results\";"
                                  "</script><div id=\"turnstile-widget\"></div>",
                                  PageVerdict::kBlocked, "turnstile challenge"},
                      VerdictCase{"bing_challenge_form", ReadBingResults, kBing,
                                  "<form method=\"post\" action=\"/challenge/verify?partner=7\">"
                                  "<input name=\"token\"></form>",
                                  PageVerdict::kBlocked, "turnstile challenge"},
                      VerdictCase{"google_javascript_shell", ReadGoogleResults, kGoogle, kEnableJs,
                                  PageVerdict::kBlocked, "javascript shell"},
                      VerdictCase{"google_javascript_shell_by_its_emsg", ReadGoogleResults, kGoogle,
                                  "<script>location='/search?q=x&emsg=SG_REL&sei=1'</script>",
                                  PageVerdict::kBlocked, "javascript shell"},
                      VerdictCase{"addresses_on_a_block_page", ReadGoogleResults, kGoogle,
                                  kEnableJs, PageVerdict::kBlocked, "javascript shell", 200, 3}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return info.param.name; });

// What a block page says is quoted by results pages about it; it counts only without results.
INSTANTIATE_TEST_SUITE_P(
    NotBlocked, VerdictTest,
    ::testing::Values(
        VerdictCase{"results_page_quoting_a_captcha", ReadGoogleResults, kGoogle,
                    kGoogleResult + "<span>unusual traffic ... g-recaptcha</span>",
                    PageVerdict::kResults, "1 link"},
        VerdictCase{"results_page_quoting_baidus_timeout_page", ReadBaiduResults, kBaidu,
                    kBaiduResult + "<p>timeout-title 网络不给力</p>", PageVerdict::kResults,
                    "1 link"},
        VerdictCase{"javascript_shell_beside_results", ReadGoogleResults, kGoogle,
                    kEnableJs + kGoogleResult, PageVerdict::kResults, "1 link"},
        VerdictCase{"javascript_shell_beside_no_results", ReadGoogleResults, kGoogle,
                    kEnableJs + "<p>Your search - <b>zzqx</b> - did not match any documents.</p>",
                    PageVerdict::kNoResults, "did not match any documents"},
        // A results list beside the widget is a page of results, even with none in it.
        VerdictCase{"bing_results_list_beside_a_challenge", ReadBingResults, kBing,
                    "<ol id=\"b_results\"></ol><div class=\"turnstile-widget\"></div>",
                    PageVerdict::kUnrecognised, "no known markup"},
        VerdictCase{"bing_other_forms", ReadBingResults, kBing,
                    "<form action=\"/search\"></form><form action=\"/challenge/verify/x\">"
                    "</form><p>turnstile-widget</p>",
                    PageVerdict::kUnrecognised, "no known markup"},
        VerdictCase{"timeout_title_alone", ReadBaiduResults, kBaidu,
                    "<div class=\"timeout-title\"></div>", PageVerdict::kUnrecognised,
                    "no known markup"}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return info.param.name; });

// Each engine's wording for a search that found nothing. Google gives its English phrase as the
// reason but "google found nothing" for the Chinese one. A found address outweighs the text and
// makes the page results with reason "addresses only".
INSTANTIATE_TEST_SUITE_P(
    NoResults, VerdictTest,
    ::testing::Values(
        VerdictCase{"baidu", ReadBaiduResults, kBaidu,
                    "<div id=\"content_left\"><div class=\"nors\"><p>很抱歉，没有找到与"
                    "<span>“zzqx”</span>相关的网页。</p></div></div>",
                    PageVerdict::kNoResults, "baidu found nothing"},
        VerdictCase{"baidu_in_gbk", ReadBaiduResults, kBaidu,
                    Gbk("<div class=\"c-tips\">未找到相关结果</div>").str(),
                    PageVerdict::kNoResults, "baidu found nothing", 200, 0, PageCharset::kAnsi},
        VerdictCase{"google_english", ReadGoogleResults, kGoogle,
                    "<p>Your search - <b>zzqx</b> - did not match any documents.</p>",
                    PageVerdict::kNoResults, "did not match any documents"},
        VerdictCase{"google_chinese", ReadGoogleResults, kGoogle,
                    "<p>找不到和您查询的“<b>zzqx</b>”相符的内容或信息。</p>",
                    PageVerdict::kNoResults, "google found nothing"},
        VerdictCase{"bing", ReadBingResults, "https://cn.bing.com/search?q=zzqx",
                    "<ol id=\"b_results\"><li class=\"b_no\"><h1>没有与此相关的结果</h1></li></ol>",
                    PageVerdict::kNoResults, "b_no"},
        VerdictCase{"addresses_on_a_page_saying_none", ReadBaiduResults, kBaidu,
                    "<p>未找到相关结果</p>", PageVerdict::kResults, "addresses only", 200, 1}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return info.param.name; });

// Pages counted as results without ordinary links, and pages the readers do not know. A result
// block whose only link is relative to the engine, "/s?wd=y", is still results, with reason
// "engine links only". The 360 and Sogou pages without results are not recognised. A 503 with an
// empty body gives "http 503".
INSTANTIATE_TEST_SUITE_P(
    ResultsAndUnknown, VerdictTest,
    ::testing::Values(
        VerdictCase{"addresses_without_links", ReadSogouResults, "https://www.sogou.com/web",
                    "<p>mail a@b.cn</p>", PageVerdict::kResults, "addresses only", 200, 1},
        VerdictCase{"result_blocks_holding_only_engine_links", ReadBaiduResults, kBaidu,
                    "<div id=\"content_left\"><div class=\"result c-container\" id=\"1\"><h3><a "
                    "href=\"/s?wd=y\">t</a></h3></div></div>",
                    PageVerdict::kResults, "engine links only"},
        VerdictCase{"so360_page_without_results", ReadSo360Results, "https://www.so.com/s?q=zz",
                    "<div id=\"no-result\"><p>抱歉，未找到和 zz 相关的网页</p></div>",
                    PageVerdict::kUnrecognised, "no known markup"},
        VerdictCase{"sogou_page_without_results", ReadSogouResults,
                    "https://www.sogou.com/web?query=zz",
                    "<div id=\"noresult_part1_container\">抱歉，没有找到</div>",
                    PageVerdict::kUnrecognised, "no known markup"},
        VerdictCase{"server_error_status", ReadBingResults, "https://cn.bing.com/search", "",
                    PageVerdict::kUnrecognised, "http 503", 503},
        VerdictCase{"empty_page", ReadGoogleResults, kGoogle, "", PageVerdict::kUnrecognised,
                    "no known markup", 0}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return info.param.name; });

// These strings are also what PrintTo shows for a verdict in failure messages.
TEST(VerdictNameTest, NamesEachVerdict) {
    EXPECT_STREQ(VerdictName(PageVerdict::kResults), "results");
    EXPECT_STREQ(VerdictName(PageVerdict::kNoResults), "no-results");
    EXPECT_STREQ(VerdictName(PageVerdict::kBlocked), "blocked");
    EXPECT_STREQ(VerdictName(PageVerdict::kUnrecognised), "unrecognised");
}

}  // namespace
