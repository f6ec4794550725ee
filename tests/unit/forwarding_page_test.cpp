/*
 * Checks how a fetched link page is read for the address it sends the browser to. ForwardingTarget
 * scans the whole body for a refresh meta or a script forwarding and takes the first one in
 * document order. RefreshTarget reads a meta's content and ScriptTarget reads a script's text.
 * Each case passes its body with an undetermined charset and the fixed page URL, so relative
 * targets resolve against that URL and a target naming the page itself is dropped.
 */
#include "engine/forwarding_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/code_page.h"

namespace {

// Base for every relative target; a target equal to it apart from a fragment counts as no
// forwarding.
constexpr const char* kPage = "http://www.sogou.com/link?url=abc";

// One page body and the absolute target expected from it, std::nullopt where the page should not
// be followed.
struct ForwardingCase {
    const char* name;
    std::string body;
    std::optional<std::string> target;  // resolved against kPage
};

class ForwardingTargetTest : public ::testing::TestWithParam<ForwardingCase> {};

TEST_P(ForwardingTargetTest, FollowsOnlyAPageThatForwardsElsewhere) {
    EXPECT_EQ(ForwardingTarget(GetParam().body, PageCharset::kUndetermined, kPage),
              GetParam().target);
}

// Wraps head and body markup so each case writes only what differs; the body defaults to empty.
std::string Html(const std::string& head, const std::string& body = "") {
    return "<html><head>" + head + "</head><body>" + body + "</body></html>";
}

// The noscript case expects the script's target because the script comes first in the body. The
// refresh cases show a delay of 5 seconds is followed and 6 is not. The size case adds a body of
// exactly kMaxForwardingPageBytes, so the page with its markup is over that limit.
INSTANTIATE_TEST_SUITE_P(
    Pages, ForwardingTargetTest,
    ::testing::Values(
        // Sogou's and Baidu's link pages, as they are written.
        ForwardingCase{
            "meta_refresh_quoted_url",
            Html("<meta http-equiv=\"refresh\" content=\"0;URL='http://a.example.com/x'\">",
                 "<script>window.location.replace(\"http://a.example.com/x\")</script>"),
            "http://a.example.com/x"},
        ForwardingCase{"noscript_meta_after_script",
                       Html("",
                            "<script>window.location.replace(\"http:\\/\\/b.example.com\\/p?q=1\")"
                            "</script><noscript><META http-equiv=\"Refresh\" "
                            "content=\"0; url=http://c.example.com/\"></noscript>"),
                       "http://b.example.com/p?q=1"},
        ForwardingCase{"href_assignment",
                       Html("", "<script>location.href = 'https://d.example.com/'</script>"),
                       "https://d.example.com/"},
        ForwardingCase{
            "escapes_decoded",
            Html("", "<script>location.replace(\"http\\x3a//e.example.com/\\u0061\")</script>"),
            "http://e.example.com/a"},
        ForwardingCase{"refresh_after_five_seconds_at_most",
                       Html("<meta http-equiv=refresh content=\"5,http://f.example.com/\">"),
                       "http://f.example.com/"},
        ForwardingCase{"relative_target_resolved",
                       Html("<meta http-equiv=refresh content=\"0;url=/web?q=1\">"),
                       "http://www.sogou.com/web?q=1"},
        // Pages that do not forward the browser.
        ForwardingCase{"refresh_too_slow",
                       Html("<meta http-equiv=refresh content=\"6;url=http://g.example.com/\">"),
                       std::nullopt},
        ForwardingCase{"refresh_of_the_page_itself",
                       Html("<meta http-equiv=refresh content=\"30\">"), std::nullopt},
        ForwardingCase{"refresh_without_seconds",
                       Html("<meta http-equiv=refresh content=\"url=http://h.example.com/\">"),
                       std::nullopt},
        ForwardingCase{
            "target_is_the_page",
            Html("<meta http-equiv=refresh content=\"0;url=" + std::string(kPage) + "#top\">"),
            std::nullopt},
        ForwardingCase{"another_scheme",
                       Html("", "<script>location.replace('javascript:void(0)')</script>"),
                       std::nullopt},
        ForwardingCase{
            "comparison_is_no_assignment",
            Html("", "<script>if (location.href == 'http://i.example.com/') x()</script>"),
            std::nullopt},
        ForwardingCase{"call_in_text_is_no_script",
                       Html("", "<p>location.replace(\"http://j.example.com/\")</p>"),
                       std::nullopt},
        ForwardingCase{"unended_literal", Html("", "<script>location.replace(\"http://k.example"),
                       std::nullopt},
        ForwardingCase{"other_meta",
                       Html("<meta http-equiv=content-type content=\"0;url=http://l/\">"),
                       std::nullopt},
        ForwardingCase{"a_page_of_its_own_is_too_large",
                       Html("<meta http-equiv=refresh content=\"0;url=http://m.example.com/\">",
                            std::string(kMaxForwardingPageBytes, 'x')),
                       std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ForwardingTargetTest, ReadsAGbkPageInItsOwnEncoding) {
    // A GBK page whose target holds Chinese in the query: encoded as the page's own, as a
    // browser sends it; in the path, in UTF-8.
    const std::string body = Gbk("<meta http-equiv=refresh content=\"0;url=http://n.example.com/"
                                 "联系?q=联系\">")
                                 .str();
    // kAnsi makes the bytes read as GBK. The path's Chinese is percent-encoded as UTF-8 and the
    // query keeps the page's own bytes: the same two characters give %E8%81%94%E7%B3%BB in the
    // path and %C1%AA%CF%B5 in the query.
    EXPECT_EQ(ForwardingTarget(body, PageCharset::kAnsi, kPage),
              "http://n.example.com/%E8%81%94%E7%B3%BB?q=%C1%AA%CF%B5");
}

struct RefreshCase {
    const char* content;
    std::optional<std::string> target;
};

class RefreshTargetTest : public ::testing::TestWithParam<RefreshCase> {};

// RefreshTarget applies no delay limit, so "3,URL=" still yields its URL; the five-second limit is
// checked only through ForwardingTarget.
TEST_P(RefreshTargetTest, ReadsTheContentAsBrowsersDo) {
    EXPECT_EQ(RefreshTarget(GetParam().content), GetParam().target) << GetParam().content;
}

// Spaces around the parts are trimmed but kept inside the URL, and quotes are stripped even when
// unclosed. A fractional delay is read. A missing URL, an overflowing or negative delay, and empty
// content each give std::nullopt.
INSTANTIATE_TEST_SUITE_P(
    Contents, RefreshTargetTest,
    ::testing::Values(RefreshCase{"0;URL='http://a/'", "http://a/"},
                      RefreshCase{" 0 ; url = \"http://a/b c\" ", "http://a/b c"},
                      RefreshCase{"0.5;http://a/", "http://a/"},
                      RefreshCase{"3,URL=http://a/  ", "http://a/"},
                      RefreshCase{"0;URL='http://a/", "http://a/"}, RefreshCase{"0", std::nullopt},
                      RefreshCase{"0;", std::nullopt},
                      RefreshCase{"99999999999999999999;url=http://a/", std::nullopt},
                      RefreshCase{"-1;url=http://a/", std::nullopt},
                      RefreshCase{"", std::nullopt}));

// Whichever of an href assignment or a replace call comes first wins, and spaces around the call's
// parentheses are allowed.
TEST(ScriptTargetTest, TakesTheFirstForwardingOfTheScript) {
    EXPECT_EQ(ScriptTarget("location.href='http://b/'; location.replace('http://a/')"),
              "http://b/");
    EXPECT_EQ(ScriptTarget("location.replace ( 'http://a/' ); location.href='http://b/'"),
              "http://a/");
    // Reading location.href is no assignment, and a replace argument that is no string literal
    // yields nothing.
    EXPECT_EQ(ScriptTarget("var u = location.href; location.replace(u)"), std::nullopt);
    // A backslash escape inside the literal is decoded, so the quote it escapes neither ends the
    // literal nor stays escaped.
    EXPECT_EQ(ScriptTarget("location.replace(\"a\\\"b\")"), "a\"b");
}

}  // namespace
