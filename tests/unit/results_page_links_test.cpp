// The link rules of each engine's reader on small pages written for one rule each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/results_page.h"
#include "support/saved_pages.h"
#include "text/code_page.h"

namespace {

using Reader = ResultsPageReading (*)(const ResultsPage&);
using Links = std::vector<std::string>;

// Each engine's final address. The resolved links show relative hrefs becoming absolute on the
// same host and scheme, for example Sogou's relative links turning into https addresses on its
// host.
constexpr const char* kBaidu = "http://www.baidu.com/s?wd=x";
constexpr const char* kGoogle = "http://www.google.com.hk/search?q=x";
constexpr const char* kBing = "https://cn.bing.com/search?q=x";
constexpr const char* kSo360 = "https://www.so.com/s?q=x";
constexpr const char* kSogou = "https://www.sogou.com/web?query=x";

// One hand-written page: the reader to run, its final address, the markup, the exact links
// expected in order, and the charset, which is UTF-8 unless a case sets it.
struct LinkCase {
    const char* name;
    Reader read;
    const char* finalUrl;
    // The raw bytes handed to SavedResultsPage. The GBK cases encode the markup before storing it
    // here.
    std::string body;
    Links links;
    PageCharset charset = PageCharset::kUtf8;
};

// Lets gtest name a failing case by its name rather than dump the struct.
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

// A Baidu results page holding these blocks.
std::string BaiduPage(const std::string& blocks) {
    // Puts the blocks inside the content_left column under a Baidu results title. The column
    // matters: a numbered block placed outside it is not read.
    return "<html><head><title>x_百度搜索</title></head><body><div id=\"content_left\">" + blocks +
           "</div></body></html>";
}

// A numbered c-container block with its link in an h3. The extra text lands inside the opening div
// tag, so a case can add mu or data-tools attributes; for example, BaiduBlock(4, href) gives a
// block with id "4".
std::string BaiduBlock(int id, const std::string& href, const std::string& extra = "") {
    return "<div class=\"result c-container\" id=\"" + std::to_string(id) + "\"" + extra +
           "><h3 class=\"t\"><a href=\"" + href + "\">t</a></h3></div>";
}

// A Google result: a div of class g whose link wraps an h3 heading.
std::string GoogleResult(const std::string& href) {
    return "<div class=\"g\"><a href=\"" + href + "\"><br><h3 class=\"LC20lb\">t</h3></a></div>";
}

// Bing's older layout: the link sits inside the h2 of a b_algo item.
std::string BingResult(const std::string& href) {
    return "<li class=\"b_algo\"><h2><a href=\"" + href + "\">t</a></h2></li>";
}

// A result of Bing's later layout: the link around the heading, after the site's own link.
std::string BingHeaderResult(const std::string& href, const std::string& siteHref) {
    // The site link comes first and a caption link last. The cases expect only the link wrapping
    // the h2 to be taken, never the site or caption link.
    return "<li class=\"b_algo\"><div class=\"b_tpcn\"><a class=\"tilk\" href=\"" + siteHref +
           "\"><div class=\"tptt\">site</div></a></div><div class=\"b_algoheader\"><a href=\"" +
           href +
           "\"><h2 class=\"\">t</h2></a></div><div class=\"b_caption\"><a "
           "href=\"https://caption.com/\">c</a></div></li>";
}

// All the LinkCase suites below share this one test, which checks links only, never verdicts.
class ReaderLinksTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ReaderLinksTest, ReadsThePagesLinks) {
    const LinkCase& c = GetParam();
    // Carries the body, its charset and the final address into saved.page.
    SavedResultsPage saved(c.body, c.charset, c.finalUrl);
    // The vectors must be equal, so extra, missing, reordered or repeated links all fail.
    EXPECT_EQ(c.read(saved.page).links, c.links);
}

// For a block, a mu attribute wins over data-tools, which wins over the heading link. A mu or
// tools value that is itself a search page is passed over, and tools written as script instead of
// JSON fall back to the heading. Searches, video search, cache copies and javascript links are
// dropped. Only www's search pages count as searches. Only numbered divs of class result in the
// column are read. Duplicates keep their first place, and link redirects stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Baidu, ReaderLinksTest,
    ::testing::Values(
        LinkCase{"mu_before_tools_and_title",
                 ReadBaiduResults,
                 kBaidu,
                 BaiduPage("<div class=\"result-op c-container\" id=\"1\" "
                           "mu=\"http://fanyi.baidu.com/#en/zh/x\"><h3><a "
                           "href=\"http://www.baidu.com/link?url=A\">t</a></h3><div "
                           "data-tools='{\"title\":\"t\",\"url\":\"http://www.baidu.com/"
                           "link?url=B\"}'></div></div>"),
                 {"http://fanyi.baidu.com/#en/zh/x"}},
        LinkCase{"mu_of_a_search_page_passed_over",
                 ReadBaiduResults,
                 kBaidu,
                 BaiduPage(BaiduBlock(1, "http://www.baidu.com/link?url=A",
                                      " mu=\"http://www.baidu.com/s?wd=y\" data-tools='{\"url\":"
                                      "\"http://www.baidu.com/link?url=B\"}'")),
                 {"http://www.baidu.com/link?url=B"}},
        LinkCase{"tools_json_before_title",
                 ReadBaiduResults,
                 kBaidu,
                 BaiduPage("<div class=\"result c-container\" id=\"1\"><h3><a "
                           "href=\"http://www.baidu.com/link?url=A\">t</a></h3><div "
                           "class=\"c-tools\" data-tools='{\"title\":\"t\",\"url\":\"http://"
                           "www.baidu.com/link?url=B\"}'></div></div>"),
                 {"http://www.baidu.com/link?url=B"}},
        LinkCase{"tools_written_as_script_falls_to_title",
                 ReadBaiduResults,
                 kBaidu,
                 BaiduPage(BaiduBlock(1, "http://www.baidu.com/link?url=A",
                                      " data-tools=\"{title:'t',url:'http://b.com/'}\"")),
                 {"http://www.baidu.com/link?url=A"}},
        LinkCase{"title_written_with_spaces_over_lines",
                 ReadBaiduResults,
                 kBaidu,
                 BaiduPage("<div class=\"result c-container \" id=\"1\"><h3 class=\"t\"><a\n"
                           "   data-click=\"{'F':'7'}\"\n   href = \"http://www.baidu.com/"
                           "link?url=C\"\n   target=\"_blank\">t</a></h3></div>"),
                 {"http://www.baidu.com/link?url=C"}},
        LinkCase{"entities_decoded_relative_resolved",
                 ReadBaiduResults,
                 kBaidu,
                 BaiduPage(BaiduBlock(1, "/link?url=D&amp;wd=&amp;eqid=1")),
                 {"http://www.baidu.com/link?url=D&wd=&eqid=1"}},
        LinkCase{
            "engine_pages_dropped",
            ReadBaiduResults,
            kBaidu,
            BaiduPage(BaiduBlock(1, "/s?wd=z&amp;usm=1") + BaiduBlock(2, "/sf/vsearch?pd=video") +
                      BaiduBlock(3, "http://cache.baiducontent.com/c?m=9f&amp;p=1") +
                      BaiduBlock(4, "javascript:;") + BaiduBlock(5, "http://ok.cn/")),
            {"http://ok.cn/"}},
        LinkCase{"searches_only_on_the_search_hosts",
                 ReadBaiduResults,
                 kBaidu,
                 BaiduPage(BaiduBlock(1, "https://m.baidu.com/s?word=y") +
                           BaiduBlock(2, "https://wap.baidu.com/s?word=y") +
                           BaiduBlock(3, "https://baijiahao.baidu.com/s?id=17&amp;wfr=spider") +
                           BaiduBlock(4, "https://mbd.baidu.com/newspage/data/landingsuper?c=1") +
                           BaiduBlock(5, "http://www.baidu.com/link?url=E",
                                      " mu=\"https://m.baidu.com/s?word=z\"") +
                           BaiduBlock(6, "http://www.baidu.com/link?url=F",
                                      " mu=\"http://baijiahao.baidu.com/s?id=18\"")),
                 {"https://baijiahao.baidu.com/s?id=17&wfr=spider",
                  "https://mbd.baidu.com/newspage/data/landingsuper?c=1",
                  "http://www.baidu.com/link?url=E", "http://baijiahao.baidu.com/s?id=18"}},
        LinkCase{"only_numbered_blocks_in_the_results_column",
                 ReadBaiduResults,
                 kBaidu,
                 "<style>[id=\"1\"]{color:red}</style><div class=\"result c-container\" "
                 "id=\"9\"><h3><a href=\"http://outside.cn/\">t</a></h3></div>" +
                     BaiduPage("<div class=\"result\"><h3><a href=\"http://no-id.cn/\">t</a>"
                               "</h3></div><div class=\"result\" id=\"x1\"><h3><a "
                               "href=\"http://word-id.cn/\">t</a></h3></div><p class=\"result\" "
                               "id=\"2\"><a href=\"http://not-div.cn/\">t</a></p><div "
                               "class=\"other\" srcid=\"10\" id=\"3\"><h3><a "
                               "href=\"http://other-class.cn/\">t</a></h3></div>" +
                               BaiduBlock(4, "http://ok.cn/")),
                 {"http://ok.cn/"}},
        LinkCase{"duplicates_dropped_page_order_kept",
                 ReadBaiduResults,
                 kBaidu,
                 BaiduPage(BaiduBlock(2, "http://b.cn/") + BaiduBlock(1, "http://a.cn/") +
                           BaiduBlock(3, "http://b.cn/")),
                 {"http://b.cn/", "http://a.cn/"}},
        LinkCase{"link_redirects_kept",
                 ReadBaiduResults,
                 kBaidu,
                 BaiduPage(BaiduBlock(1, "http://www.baidu.com/link?url=Z-_9")),
                 {"http://www.baidu.com/link?url=Z-_9"}}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

// Google's result link is an anchor wrapping an h3 or an aria-level 3 heading. Level 2 headings
// and links inside an h3 are not taken. /url wrappers are unwrapped through q or url and decoded
// once, so %2520 becomes %20 while the encoded non-ASCII path stays encoded. Google's own
// searches, cache copies, translate proxies and javascript links are dropped, even when wrapped.
// Other Google pages, such as the advanced search page, are kept.
INSTANTIATE_TEST_SUITE_P(
    Google, ReaderLinksTest,
    ::testing::Values(
        LinkCase{"link_around_a_heading",
                 ReadGoogleResults,
                 kGoogle,
                 GoogleResult("https://a.com/") +
                     "<a href=\"https://b.com/\"><div role=\"heading\" aria-level=\"3\">t</div>"
                     "</a><a href=\"https://c.com/\"><div role=\"heading\" "
                     "aria-level=\"2\">t</div></a><h3><a href=\"https://d.com/\">t</a></h3>",
                 {"https://a.com/", "https://b.com/"}},
        LinkCase{"url_q_unwrapped_and_decoded_once",
                 ReadGoogleResults,
                 kGoogle,
                 GoogleResult("/url?q=https://d.com/watch%3Fv%3D1%2520&amp;sa=U&amp;ved=2") +
                     GoogleResult("https://www.google.com/url?sa=t&amp;url=https://e.com/") +
                     GoogleResult("/url?q=https://zh.wikipedia.org/wiki/%E4%B8%AD&amp;sa=U"),
                 {"https://d.com/watch?v=1%20", "https://e.com/",
                  "https://zh.wikipedia.org/wiki/%E4%B8%AD"}},
        LinkCase{"own_search_cache_translate_dropped",
                 ReadGoogleResults,
                 kGoogle,
                 GoogleResult("/search?q=y&amp;tbm=isch") +
                     GoogleResult("https://www.google.com/search?q=z") +
                     GoogleResult("/url?q=/search%3Fq%3Dy&amp;sa=U") +
                     GoogleResult("http://webcache.googleusercontent.com/search?q=cache:x") +
                     GoogleResult("https://translate.google.com/translate?u=http://a.com/") +
                     GoogleResult("javascript:void(0)"),
                 {}},
        LinkCase{
            "google_sites_that_are_results_kept",
            ReadGoogleResults,
            kGoogle,
            GoogleResult("https://translate.google.com/") +
                GoogleResult("https://www.google.com/search/about/") +
                GoogleResult("https://developers.google.com/search") +
                GoogleResult("https://www.google.com/advanced_search"),
            {"https://translate.google.com/", "https://www.google.com/search/about/",
             "https://developers.google.com/search", "https://www.google.com/advanced_search"}}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

// Only the heading links of b_algo items count. Caption links and b_ad items are skipped. Both
// layouts are read in page order in one list, with the site link before a b_algoheader ignored. A
// click link's u parameter after its a1 prefix is expected to give the listed address, with
// punycode host and percent-encoded path and query. The last case shows click links whose payload
// gives no web address kept exactly as written.
INSTANTIATE_TEST_SUITE_P(
    Bing, ReaderLinksTest,
    ::testing::Values(
        LinkCase{"heading_links_of_b_algo_only",
                 ReadBingResults,
                 kBing,
                 "<ol id=\"b_results\"><li class=\"b_algo\"><div class=\"b_title\"><h2><a "
                 "href=\"https://a.com/\">t</a></h2></div><div class=\"b_caption\"><a "
                 "href=\"https://caption.com/\">c</a></div></li><li class=\"b_ad\"><h2><a "
                 "href=\"https://ad.com/\">ad</a></h2></li>" +
                     BingResult("http://b.com/x") + "</ol>",
                 {"https://a.com/", "http://b.com/x"}},
        LinkCase{"click_links_decoded",
                 ReadBingResults,
                 kBing,
                 BingResult("https://www.bing.com/ck/a?!&amp;&amp;p=ab&amp;u="
                            "a1aHR0cHM6Ly9leGFtcGxlLmNvbS9wYXRoP3E9MQ&amp;ntb=1") +
                     BingResult("https://www.bing.com/ck/a?u=a1aHR0cHM6Ly_kvovlrZAuY29tL-"
                                "i3rz9xPeS4rQ"),
                 {"https://example.com/path?q=1", "https://xn--fsqu00a.com/%E8%B7%AF?q=%E4%B8%AD"}},
        LinkCase{
            "link_around_the_heading_beside_the_older_layout",
            ReadBingResults,
            kBing,
            "<ol id=\"b_results\">" + BingResult("https://a.com/") +
                BingHeaderResult("https://b.com/", "https://site-b.com/") +
                "<li class=\"b_ad\"><div class=\"b_algoheader\"><a href=\"https://ad.com/"
                "\"><h2>ad</h2></a></div></li>" +
                BingHeaderResult("https://www.bing.com/ck/a?!&amp;&amp;p=cd&amp;u="
                                 "a1aHR0cHM6Ly9leGFtcGxlLmNvbS9wYXRoP3E9MQ&amp;ntb=1",
                                 "https://example.com/") +
                BingResult("https://c.com/") + "</ol>",
            {"https://a.com/", "https://b.com/", "https://example.com/path?q=1", "https://c.com/"}},
        LinkCase{"click_links_without_a_web_address_kept",
                 ReadBingResults,
                 kBing,
                 BingResult("https://www.bing.com/ck/a?u=a1!!") +
                     BingResult("https://www.bing.com/ck/a?u=a1amF2YXNjcmlwdDphbGVydCgxKQ"),
                 {"https://www.bing.com/ck/a?u=a1!!",
                  "https://www.bing.com/ck/a?u=a1amF2YXNjcmlwdDphbGVydCgxKQ"}}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

// So360 takes the heading link's data-mdurl when it is not empty, otherwise the resolved href. A
// data-mdurl outside the heading is ignored. Sogou takes the h3 link of each vrwrap or rb block,
// resolved against the final address, with comments inside the anchor left out of its text. Blocks
// without an h3 are skipped, and an empty href or a fragment-only href, both pointing back at the
// page, are dropped.
INSTANTIATE_TEST_SUITE_P(
    So360AndSogou, ReaderLinksTest,
    ::testing::Values(
        LinkCase{"so360_real_address_of_the_heading_link",
                 ReadSo360Results,
                 kSo360,
                 "<ul class=\"result\"><li class=\"res-list\"><h3 class=\"res-title\"><a "
                 "href=\"https://www.so.com/link?m=1\" data-mdurl=\"https://a.com/\">t</a></h3>"
                 "<a data-mdurl=\"https://card.com/\">c</a></li><li class=\"res-list\"><h3><a "
                 "href=\"https://b.com/\">t</a></h3><p><a href=\"x\" "
                 "data-mdurl=\"https://card2.com/\">c</a></p></li><li class=\"res-list\"><h3><a "
                 "href=\"/link?m=3\" data-mdurl=\"\">t</a></h3></li></ul>",
                 {"https://a.com/", "https://b.com/", "https://www.so.com/link?m=3"}},
        LinkCase{"sogou_heading_link_of_each_block",
                 ReadSogouResults,
                 kSogou,
                 "<div class=\"results\"><div class=\"vrwrap\"><h3 class=\"vr-title\"><a "
                 "href=\"/link?url=abc.\"><!-- a -->t<!-- b --></a></h3></div><div "
                 "class=\"rb\"><h3><a href=\"/link?url=def\">t</a></h3></div><div "
                 "class=\"vrwrap\"><p><a href=\"/link?url=nohead\">t</a></p></div><div "
                 "class=\"rb\"><h3><a href=\"\">self</a></h3></div><div class=\"rb\"><h3><a "
                 "href=\"#top\">self</a></h3></div></div>",
                 {"https://www.sogou.com/link?url=abc.", "https://www.sogou.com/link?url=def"}}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

// What a browser makes of the markup, seen through the Sogou reader: quoting and spacing,
// entities, comments, scripts and text-only elements, and the page's charset in the query.
INSTANTIATE_TEST_SUITE_P(
    Markup, ReaderLinksTest,
    ::testing::Values(
        LinkCase{"quoting_and_spacing",
                 ReadSogouResults,
                 kSogou,
                 "<div class=rb><h3><a href='/a?x=\"1\"'>t</a></h3></div>"
                 "<div class='rb'><h3><a href=/b?y=2>t</a></h3></div>"
                 "<div class=\"rb\"><h3><a\thref\n=\n\"/c\" href=\"/second\">t</a></h3></div>",
                 {"https://www.sogou.com/a?x=%221%22", "https://www.sogou.com/b?y=2",
                  "https://www.sogou.com/c"}},
        LinkCase{
            "entities",
            ReadSogouResults,
            kSogou,
            "<div class=rb><h3><a href=\"/a?b=1&amp;c=2&#38;d=&#x2F;&ampe=3\">t</a></h3>"
            "</div><div class=rb><h3><a href=\"/f?g=1&copy\">t</a></h3></div>",
            {"https://www.sogou.com/a?b=1&c=2&d=/&ampe=3", "https://www.sogou.com/f?g=1%C2%A9"}},
        LinkCase{"comments_scripts_and_text_elements",
                 ReadSogouResults,
                 kSogou,
                 "<!-- <div class=rb><h3><a href=\"/comment\">t</a></h3></div> -->"
                 "<script>var s='<div class=rb><h3><a href=\"/script\">t</a></h3></div>';"
                 "</script><textarea><div class=rb><h3><a href=\"/textarea\">t</a></h3></div>"
                 "</textarea><title><div class=rb><h3><a href=\"/title\"></a></h3></div></title>"
                 "<div class=rb><h3><a href=\"/real\">t</a></h3></div>",
                 {"https://www.sogou.com/real"}},
        LinkCase{"gbk_page_query_in_gbk_path_in_utf8",
                 ReadBaiduResults,
                 kBaidu,
                 Gbk(BaiduPage(BaiduBlock(1, "/路径/s?wd=百度#片"))).str(),
                 {"http://www.baidu.com/%E8%B7%AF%E5%BE%84/s?wd=%B0%D9%B6%C8#%E7%89%87"},
                 PageCharset::kAnsi},
        LinkCase{"undecided_charset_well_formed_utf8",
                 ReadBaiduResults,
                 kBaidu,
                 BaiduPage(BaiduBlock(1, "/link?wd=百度")),
                 {"http://www.baidu.com/link?wd=%E7%99%BE%E5%BA%A6"},
                 PageCharset::kUndetermined},
        LinkCase{"undecided_charset_gbk_bytes",
                 ReadBaiduResults,
                 kBaidu,
                 Gbk(BaiduPage(BaiduBlock(1, "/link?wd=百度"))).str(),
                 {"http://www.baidu.com/link?wd=%B0%D9%B6%C8"},
                 PageCharset::kUndetermined},
        LinkCase{"utf8_byte_order_mark_wins",
                 ReadBaiduResults,
                 kBaidu,
                 "\xEF\xBB\xBF" + BaiduPage(BaiduBlock(1, "/link?wd=百度")),
                 {"http://www.baidu.com/link?wd=%E7%99%BE%E5%BA%A6"},
                 PageCharset::kAnsi}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

// Pages without any markup of today go to the older readers, whose links pass on exactly as
// they give them: raw, relative, with entities and duplicates.
TEST(OlderMarkupTest, GoogleHeadingsOfOldReadRaw) {
    // The page holds only quoted h3 class r headings of the older layout, so the older Google
    // reader answers for it.
    SavedResultsPage saved(
        "<h3 class=\"r\"><a href=\"/url?q=x&amp;sa=U\">a</a></h3>"
        "<h3 class=\"r\"><a href=\"/url?q=x&amp;sa=U\">b</a></h3>",
        PageCharset::kUtf8, kGoogle);
    const ResultsPageReading reading = ReadGoogleResults(saved.page);
    // The links come back raw: still relative, the entity undecoded, and the duplicate kept.
    EXPECT_EQ(reading.links, (Links{"/url?q=x&amp;sa=U", "/url?q=x&amp;sa=U"}));
    // Even raw links from the older reader make the verdict kResults.
    EXPECT_EQ(reading.verdict, PageVerdict::kResults);
}

TEST(OlderMarkupTest, BaiduNumbersOfOldReadForThisPageOnly) {
    // Numbered tables of the older layout, with unclosed anchors. Table 10 holds a search link,
    // tables 11 and 12 share one address, and table 21 has another.
    SavedResultsPage saved(
        "<table id=\"10\"><a href=\"/s?wd=ten\"></table><table id=\"11\"><a "
        "href=\"http://eleven.cn/\"></table><table id=\"12\"><a href=\"http://eleven.cn/\">"
        "</table><table id=\"21\"><a href=\"http://next.cn/\"></table>",
        PageCharset::kUtf8, kBaidu);
    // With base 10 and count 10, only tables 11 to 20 belong to this page. Table 10 falls before
    // it and table 21 after it, which leaves eleven's link twice, since the older reader keeps
    // duplicates.
    saved.page.base = 10;
    saved.page.count = 10;
    EXPECT_EQ(ReadBaiduResults(saved.page).links,
              (Links{"http://eleven.cn/", "http://eleven.cn/"}));
    // With no page text, the reader returns no links.
    saved.page.text = nullptr;
    EXPECT_EQ(ReadBaiduResults(saved.page).links, Links{});
}

TEST(OlderMarkupTest, TodaysMarkupWithoutKeptLinksIsNotReadAgain) {
    // A numbered block whose only link is a search of the engine's own: today's markup is there,
    // so the older reader, which would take that link, is not asked.
    SavedResultsPage saved(BaiduPage(BaiduBlock(1, "/s?wd=y")), PageCharset::kUtf8, kBaidu);
    // The search link is dropped and nothing else is tried, so the result is empty instead of the
    // link the older reader would return.
    EXPECT_EQ(ReadBaiduResults(saved.page).links, Links{});
}

// An old-style Google heading and a numbered Baidu-like div mean nothing to the Bing, So360 and
// Sogou readers.
TEST(OlderMarkupTest, NewEnginesHaveNoOlderReader) {
    SavedResultsPage saved(
        "<h3 class=\"r\"><a href=\"http://a.cn/\">a</a></h3><div id=\"1\"><a "
        "href=\"http://b.cn/\"></a></div>",
        PageCharset::kUtf8, kBing);
    // Each of the three readers must return no links at all for this page.
    for (Reader read : {ReadBingResults, ReadSo360Results, ReadSogouResults})
        EXPECT_EQ(read(saved.page).links, Links{});
}

}  // namespace
