/*
 * Checks ResolveLink, PercentDecode and QueryValue with GoogleTest. A table of cases gives a base
 * page, a raw link, the page encoding and the expected address, and one parameterized test
 * resolves each case and compares the result. The cases cover relative forms, blank and backslash
 * cleanup, lowering and default ports, escaping by encoding, punycode hosts, and links that must
 * be rejected. Two plain tests cover single-pass percent decoding and finding a query parameter.
 */
#include "engine/url_resolve.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ResolveCase {
    const char* name;
    const char* base;
    std::string link;
    // Chooses how non-ASCII query text is escaped: on a GBK page the query is escaped as GBK
    // bytes, while the path and fragment stay UTF-8 escapes.
    PageEncoding encoding;
    const char* expected;  // empty: no http(s) address
};

// Lets GoogleTest name a failing parameter by its case name instead of dumping the struct's bytes;
// it is found by argument-dependent lookup because it sits in the same namespace as ResolveCase.
void PrintTo(const ResolveCase& c, std::ostream* os) {
    *os << c.name;
}

class ResolveLinkTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveLinkTest, GivesTheAddressABrowserFollows) {
    const ResolveCase& c = GetParam();
    // value_or("") maps a missing result to an empty string, so an empty expected value means the
    // link was rejected.
    EXPECT_EQ(ResolveLink(c.base, c.link, c.encoding).value_or(""), c.expected);
}

constexpr PageEncoding kUtf8 = PageEncoding::kUtf8;
constexpr PageEncoding kGbk = PageEncoding::kGbk;
// Relative links resolve against this page's path /s, so "link?url=Ab_1" replaces the last segment
// and gives /link?url=Ab_1.
constexpr const char* kBaidu = "http://www.baidu.com/s?wd=x";

// Each case's name becomes the test name, so names must be unique and use only letters, digits and
// underscores. In dot_segments, base /x/y/z merged with ../a/./b/.. gives /x/y/../a/./b/.., which
// reduces to /x/a/b/.. and then /x/a/.
INSTANTIATE_TEST_SUITE_P(
    Links, ResolveLinkTest,
    ::testing::Values(
        ResolveCase{"absolute_kept", kBaidu, "https://a.com/x?y=1#f", kUtf8,
                    "https://a.com/x?y=1#f"},
        ResolveCase{"relative_path", kBaidu, "link?url=Ab_1", kUtf8,
                    "http://www.baidu.com/link?url=Ab_1"},
        ResolveCase{"root_relative", kBaidu, "/sf/vsearch?pd=video", kUtf8,
                    "http://www.baidu.com/sf/vsearch?pd=video"},
        ResolveCase{"scheme_relative", "https://www.sogou.com/web", "//cdn.sogou.com/a", kUtf8,
                    "https://cdn.sogou.com/a"},
        ResolveCase{"query_only", kBaidu, "?wd=y", kUtf8, "http://www.baidu.com/s?wd=y"},
        ResolveCase{"fragment_only", kBaidu, "#top", kUtf8, "http://www.baidu.com/s?wd=x#top"},
        ResolveCase{"empty_is_the_page", kBaidu, "", kUtf8, "http://www.baidu.com/s?wd=x"},
        ResolveCase{"dot_segments", "http://h.cn/x/y/z", "../a/./b/..", kUtf8, "http://h.cn/x/a/"},
        ResolveCase{"same_scheme_without_slashes", "http://h.cn/d/p", "http:q", kUtf8,
                    "http://h.cn/d/q"},
        ResolveCase{"blanks_around_and_breaks_inside", kBaidu, " \t http://a.com/x\n y?q=a b \r\n",
                    kUtf8, "http://a.com/x%20y?q=a%20b"},
        ResolveCase{"backslashes_before_the_query", kBaidu, "\\\\a.com\\b\\c?d\\e", kUtf8,
                    "http://a.com/b/c?d\\e"},
        ResolveCase{"scheme_and_host_lowered", kBaidu, "HTTP://WWW.A.COM/Path", kUtf8,
                    "http://www.a.com/Path"},
        ResolveCase{"default_port_dropped", kBaidu, "https://a.com:443/x", kUtf8,
                    "https://a.com/x"},
        ResolveCase{"other_port_kept", kBaidu, "http://a.com:8080/x", kUtf8, "http://a.com:8080/x"},
        ResolveCase{"escapes_kept_as_written", kBaidu, "https://a.com/c%c3%b3mo?q=%E4%B8%AD", kUtf8,
                    "https://a.com/c%c3%b3mo?q=%E4%B8%AD"},
        ResolveCase{"quotes_and_angles_escaped", kBaidu, "http://a.com/\"<x>`?'\"", kUtf8,
                    "http://a.com/%22%3Cx%3E%60?%27%22"},
        ResolveCase{"utf8_page_path_and_query", kBaidu, "http://a.com/路径?查询=值", kUtf8,
                    "http://a.com/%E8%B7%AF%E5%BE%84?%E6%9F%A5%E8%AF%A2=%E5%80%BC"},
        ResolveCase{"gbk_page_query_in_gbk_path_in_utf8", kBaidu, "http://a.com/路径?查询=值#片",
                    kGbk, "http://a.com/%E8%B7%AF%E5%BE%84?%B2%E9%D1%AF=%D6%B5#%E7%89%87"},
        ResolveCase{"gbk_page_character_gbk_lacks", kBaidu, "/s?wd=\xF0\x9F\x98\x80", kGbk,
                    "http://www.baidu.com/s?wd=%26%23128512%3B"},
        ResolveCase{"non_ascii_host_in_punycode", kBaidu, "http://中文.com/", kUtf8,
                    "http://xn--fiq228c.com/"},
        ResolveCase{"userinfo_kept", kBaidu, "http://u:p@a.com/", kUtf8, "http://u:p@a.com/"},
        ResolveCase{"javascript", kBaidu, "javascript:void(0)", kUtf8, ""},
        ResolveCase{"javascript_in_capitals_after_blanks", kBaidu, "  JavaScript:go()", kUtf8, ""},
        ResolveCase{"mailto", kBaidu, "mailto:a@b.cn", kUtf8, ""},
        ResolveCase{"ftp", kBaidu, "ftp://a.com/f", kUtf8, ""},
        ResolveCase{"bad_port", kBaidu, "http://a.com:8x/", kUtf8, ""},
        ResolveCase{"port_too_large", kBaidu, "http://a.com:70000/", kUtf8, ""},
        ResolveCase{"blank_in_host", kBaidu, "http://a b.com/", kUtf8, ""},
        ResolveCase{"no_host", kBaidu, "http:///", kUtf8, ""},
        ResolveCase{"relative_without_web_base", "about:blank", "/x", kUtf8, ""},
        ResolveCase{"absolute_without_web_base", "", "http://a.com", kUtf8, "http://a.com"}),
    [](const ::testing::TestParamInfo<ResolveCase>& info) { return info.param.name; });

TEST(PercentDecodeTest, DecodesEachEscapeOnce) {
    // Decoding runs once, so %2520 becomes %20 and not a blank.
    EXPECT_EQ(PercentDecode("watch%3Fv%3D1%2520x"), "watch?v=1%20x");
    // Escapes without two hex digits, including a cut-off %4 and a trailing %, are kept as
    // written.
    EXPECT_EQ(PercentDecode("%zz%4%"), "%zz%4%");
    // The first % is not followed by hex and stays; %41 then decodes to A.
    EXPECT_EQ(PercentDecode("%%41"), "%A");
}

TEST(QueryValueTest, FindsTheFirstParameterOfThatName) {
    // Only the first q counts, and the q=3 after '#' is in the fragment and is not read.
    EXPECT_EQ(QueryValue("http://g.cn/url?sa=U&q=http://a.com/&q=2#q=3", "q"), "http://a.com/");
    // A name without '=' is present with an empty value, unlike a missing name.
    EXPECT_EQ(QueryValue("http://g.cn/url?q&x=1", "q"), "");
    EXPECT_FALSE(QueryValue("http://g.cn/url?sa=U#q=3", "q"));
    // With no query at all, there is no value.
    EXPECT_FALSE(QueryValue("http://g.cn/url", "q"));
}

}  // namespace
