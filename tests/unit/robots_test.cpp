// robots.txt: reading a file into the rules for "*", matching a page against them, and the cache
// of each host's rules.
#include <gtest/gtest.h>

#include <string>

#include "engine/robots_cache.h"
#include "engine/robots_parse.h"

namespace {

// A robots.txt text, a path to ask about, and whether ParseRobots' rules should allow it.
struct RobotsCase {
    const char* name;
    std::string robots;
    const char* path;
    bool allowed;
};

class RobotsMatchTest : public ::testing::TestWithParam<RobotsCase> {};

// Parses the file anew for each case and asks only Allows; the file is streamed on failure, so the
// rules in play are visible.
TEST_P(RobotsMatchTest, DecidesAsTheRfcSays) {
    const RobotsCase& c = GetParam();
    EXPECT_EQ(ParseRobots(c.robots).Allows(c.path), c.allowed) << c.robots;
}

// The first example file of RFC 9309, section 5.1, as the "*" group reads it.
const std::string kRfcExample =
    "User-Agent: *\n"
    "Disallow: *.gif$\n"
    "Disallow: /example/\n"
    "Allow: /publications/\n"
    "\n"
    "User-Agent: foobot\n"
    "Disallow:/\n"
    "Allow:/example/page.html\n"
    "Allow:/example/allowed.gif\n"
    "\n"
    "User-Agent: barbot\n"
    "User-Agent: bazbot\n"
    "Disallow: /example/page.html\n"
    "\n"
    "User-Agent: quxbot\n";

// RFC 9309, section 5.2: the longest match decides.
const std::string kLongest =
    "User-Agent: *\n"
    "Allow: /example/page/\n"
    "Disallow: /example/page/disallowed.gif\n";

// Only the "*" group applies, so foobot's "Disallow:/" leaves "/" allowed. "$" anchors at the end,
// so "/a.gif?size=2" escapes "*.gif$". "/example/" does not cover "/example". Percent escapes are
// compared without case but never decoded, so %62%61%7A does not match "baz". %2A and %24 stand
// for a literal star and dollar, and /robots.txt stays allowed even under "Disallow: /".
INSTANTIATE_TEST_SUITE_P(
    RfcExamples, RobotsMatchTest,
    ::testing::Values(
        RobotsCase{"gif_anywhere", kRfcExample, "/images/a.gif", false},
        RobotsCase{"longer_allow_beats_gif", kRfcExample, "/publications/a.gif", true},
        RobotsCase{"gif_must_end_the_path", kRfcExample, "/a.gif?size=2", true},
        RobotsCase{"directory", kRfcExample, "/example/page.html", false},
        RobotsCase{"directory_itself", kRfcExample, "/example/", false},
        RobotsCase{"prefix_without_slash", kRfcExample, "/example", true},
        RobotsCase{"other_groups_ignored", kRfcExample, "/", true},
        RobotsCase{"longest_allow", kLongest, "/example/page/a.html", true},
        RobotsCase{"longest_disallow", kLongest, "/example/page/disallowed.gif", false},
        RobotsCase{"query_is_part_of_the_path", "User-agent: *\nDisallow: /foo/bar?baz=quz\n",
                   "/foo/bar?baz=quz", false},
        RobotsCase{"utf8_pattern_meets_escaped_path", "User-agent: *\nDisallow: /foo/bar/ツ\n",
                   "/foo/bar/%E3%83%84", false},
        RobotsCase{"escaped_pattern_meets_escaped_path",
                   "User-agent: *\nDisallow: /foo/bar/%E3%83%84\n", "/foo/bar/%e3%83%84", false},
        RobotsCase{"escapes_are_not_decoded", "User-agent: *\nDisallow: /foo/bar/%62%61%7A\n",
                   "/foo/bar/baz", true},
        RobotsCase{"escaped_unreserved_meets_itself",
                   "User-agent: *\nDisallow: /foo/bar/%62%61%7A\n", "/foo/bar/%62%61%7A", false},
        RobotsCase{"inline_comment", "User-agent: *\nDisallow: /private # staff only\n",
                   "/private/x", false},
        RobotsCase{"exact_path", "User-agent: *\nDisallow: /this/path/exactly$\n",
                   "/this/path/exactly", false},
        RobotsCase{"exact_path_longer", "User-agent: *\nDisallow: /this/path/exactly$\n",
                   "/this/path/exactly/more", true},
        RobotsCase{"star_in_the_middle", "User-agent: *\nDisallow: /this/*/exactly\n",
                   "/this/a/b/exactly.html", false},
        RobotsCase{"literal_star", "User-agent: *\nDisallow: /path/file-with-a-%2A.html\n",
                   "/path/file-with-a-*.html", false},
        RobotsCase{"literal_dollar", "User-agent: *\nDisallow: /path/foo-%24\n", "/path/foo-$",
                   false},
        RobotsCase{"robots_txt_always_allowed", "User-agent: *\nDisallow: /\n", "/robots.txt",
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// How loosely a file may be written and how groups form. A leading BOM, CRLF or lone CR line ends,
// any key case and blanks around keys and values are all accepted. Agent lines in a row share one
// group, and every "*" group is merged. An agent line after rules starts a new group, a Sitemap
// line does not, and rules before any agent line are dropped.
INSTANTIATE_TEST_SUITE_P(
    Files, RobotsMatchTest,
    ::testing::Values(
        RobotsCase{"bom_crlf_and_key_case", "\xEF\xBB\xBFuser-AGENT: *\r\nDISALLOW: /a\r\n", "/a",
                   false},
        RobotsCase{"lone_cr_line_ends", "User-agent: *\rDisallow: /a\rAllow: /a/b\r", "/a/b", true},
        RobotsCase{"blanks_around_keys_and_values", "  User-agent \t:  *  \n Disallow :\t/a \n",
                   "/a", false},
        RobotsCase{"grouped_agents_share_rules",
                   "User-agent: foobot\nUser-agent: *\nDisallow: /a\n", "/a", false},
        RobotsCase{"star_groups_combined",
                   "User-agent: *\nDisallow: /a\n\nUser-agent: x\nDisallow: /b\n"
                   "User-agent: *\nDisallow: /c\n",
                   "/c", false},
        RobotsCase{"other_agent_after_rules_starts_its_own_group",
                   "User-agent: *\nDisallow: /a\nUser-agent: x\nDisallow: /b\n", "/b", true},
        RobotsCase{"sitemap_does_not_end_the_group",
                   "User-agent: *\nSitemap: http://a.com/s.xml\nDisallow: /a\n", "/a", false},
        RobotsCase{"rules_before_any_agent_ignored", "Disallow: /\nUser-agent: *\nAllow: /x\n", "/",
                   true},
        RobotsCase{"empty_disallow_allows", "User-agent: *\nDisallow:\n", "/a", true},
        RobotsCase{"no_star_group_allows", "User-agent: foobot\nDisallow: /\n", "/a", true},
        RobotsCase{"tie_goes_to_allow", "User-agent: *\nDisallow: /a\nAllow: /a\n", "/a", true},
        RobotsCase{"longer_wildcard_disallow_wins", "User-agent: *\nAllow: /a\nDisallow: /*.php\n",
                   "/a/b.php", false},
        RobotsCase{"pattern_without_slash_ignored", "User-agent: *\nDisallow: private\n",
                   "/private", true},
        RobotsCase{"star_at_end_changes_nothing", "User-agent: *\nDisallow: /a*\n", "/abc", false},
        RobotsCase{"anchored_star", "User-agent: *\nDisallow: /*a$\n", "/ba", false},
        RobotsCase{"anchored_pieces_do_not_overlap", "User-agent: *\nDisallow: /a*a$\n", "/a",
                   true},
        RobotsCase{"garbage_lines", "User-agent: *\n<html>\nDisallow /x\n:\nDisallow: /y\n", "/y",
                   false},
        RobotsCase{"empty_path_is_root", "User-agent: *\nDisallow: /$\n", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The opening text is 31 bytes, and the filler adds kRobotsMaxBytes - 51 '#' bytes plus a newline,
// ending 19 bytes short of the limit. The 28-byte "/cut-by-the-limit" line therefore crosses it
// and must be dropped whole. Only "/early" remains, as RuleCount shows; the '#' line is a comment
// and adds no rule.
TEST(RobotsParseTest, ReadsAtMostFiveHundredKibibytesAndDropsTheCutLine) {
    std::string body = "User-agent: *\nDisallow: /early\n";
    body += std::string(kRobotsMaxBytes - body.size() - 20, '#') + "\n";
    body += "Disallow: /cut-by-the-limit\nDisallow: /late\n";
    const RobotsRules rules = ParseRobots(body);
    EXPECT_FALSE(rules.Allows("/early"));
    EXPECT_TRUE(rules.Allows("/cut"));
    EXPECT_TRUE(rules.Allows("/late"));
    EXPECT_EQ(rules.RuleCount(), 1u);
}

// Of 1.5 and 2 seconds the larger wins, giving 2000 ms. 86400 seconds is held to 60000 ms. An
// unreadable value, or a delay only in another agent's group, gives none.
TEST(RobotsParseTest, TakesTheLongestCrawlDelayOfTheGroup) {
    EXPECT_EQ(ParseRobots("User-agent: *\nCrawl-delay: 1.5\nCrawl-delay: 2\n").CrawlDelayMs(),
              2000);
    EXPECT_EQ(ParseRobots("User-agent: *\nCrawl-delay: 86400\n").CrawlDelayMs(), 60000);
    EXPECT_FALSE(ParseRobots("User-agent: *\nCrawl-delay: soon\n").CrawlDelayMs());
    EXPECT_FALSE(ParseRobots("User-agent: x\nCrawl-delay: 5\n").CrawlDelayMs());
}

// The HTTP status of the robots.txt fetch, and whether "/b", which the body never names, should
// then be allowed.
struct AnswerCase {
    int status;
    bool allowsPage;
};

class RobotsAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

// The body disallows only "/a", so "/b" shows whether the status or the body decides. 404, 403 and
// 410 allow everything, while 429, 5xx, 304 and 0 disallow everything. "/robots.txt" is allowed in
// every case.
TEST_P(RobotsAnswerTest, ServerErrorsAndSilenceDisallowMissingFilesAllow) {
    const RobotsRules rules = RobotsForAnswer(GetParam().status, "User-agent: *\nDisallow: /a\n");
    EXPECT_EQ(rules.Allows("/b"), GetParam().allowsPage);
    EXPECT_TRUE(rules.Allows("/robots.txt"));
}

INSTANTIATE_TEST_SUITE_P(Statuses, RobotsAnswerTest,
                         ::testing::Values(AnswerCase{200, true}, AnswerCase{404, true},
                                           AnswerCase{403, true}, AnswerCase{410, true},
                                           AnswerCase{429, false}, AnswerCase{500, false},
                                           AnswerCase{503, false}, AnswerCase{0, false},
                                           AnswerCase{304, false}));

// With 200 the body's rules are used, so "/a/x" falls under the "/a" prefix.
TEST(RobotsAnswerTest, AnOkAnswerGivesItsRules) {
    EXPECT_FALSE(RobotsForAnswer(200, "User-agent: *\nDisallow: /a\n").Allows("/a/x"));
}

// The pattern wants 2000 a's in order and then a "b", against 60000 a's with no "b". Without the
// final "*b", the 2000 a's fit easily, so it matches.
TEST(RobotsPatternTest, StaysLinearOnHostileInput) {
    // A backtracking matcher would try the stars' places over and over here.
    const std::string path = "/" + std::string(60000, 'a');
    std::string pattern = "/";
    for (int i = 0; i < 2000; ++i) pattern += "*a";
    pattern += "*b";
    EXPECT_FALSE(RobotsPatternMatches(pattern, path));
    EXPECT_TRUE(RobotsPatternMatches(pattern.substr(0, pattern.size() - 2), path));
}

// Builds n distinct Disallow rules for "*", so RuleCount is n and Bytes grows with n.
RobotsRules RulesOf(int n) {
    std::string body = "User-agent: *\n";
    for (int i = 0; i < n; ++i) body += "Disallow: /private-" + std::to_string(i) + "\n";
    return ParseRobots(body);
}

// Two hosts at most. Finding "a" makes it more recent than "b", so putting "c" lets "b" go.
// Putting "c" again replaces its rules in place, and the host count stays 2.
TEST(RobotsCacheTest, LetsTheLeastRecentlyUsedHostGoAtTheHostBound) {
    RobotsCache cache(2, RobotsCache::kDefaultBytes);
    cache.Put("http://a.com", RulesOf(1));
    cache.Put("http://b.com", RulesOf(2));
    ASSERT_TRUE(cache.Find("http://a.com"));  // a is now more recent than b
    cache.Put("http://c.com", RulesOf(3));
    EXPECT_EQ(cache.Hosts(), 2u);
    EXPECT_FALSE(cache.Find("http://b.com"));
    ASSERT_TRUE(cache.Find("http://a.com"));
    EXPECT_EQ(cache.Find("http://c.com")->RuleCount(), 3u);
    cache.Put("http://c.com", RobotsRules::DisallowAll());  // replaced, not added
    EXPECT_EQ(cache.Hosts(), 2u);
    EXPECT_TRUE(cache.Find("http://c.com")->DisallowsAll());
}

// The 64 bytes of slack per host and a host bound of 100 make bytes, not hosts, the binding limit,
// with room for about three 100-rule hosts. After ten puts the newest, h9, is kept and h0 is gone.
// The 5000-rule set exceeds the whole budget: Put still returns usable rules, but stores nothing
// and evicts nothing.
TEST(RobotsCacheTest, KeepsWithinItsBytesAndHandsBackRulesItCannotHold) {
    const size_t oneHost = RulesOf(100).Bytes() + 64;
    RobotsCache cache(100, oneHost * 3);
    for (int i = 0; i < 10; ++i) cache.Put("http://h" + std::to_string(i) + ".com", RulesOf(100));
    EXPECT_LE(cache.Bytes(), oneHost * 3);
    EXPECT_GE(cache.Hosts(), 1u);
    EXPECT_TRUE(cache.Find("http://h9.com"));
    EXPECT_FALSE(cache.Find("http://h0.com"));

    const auto huge = cache.Put("http://huge.com", RulesOf(5000));
    EXPECT_FALSE(huge->Allows("/private-4999"));
    EXPECT_FALSE(cache.Find("http://huge.com"));
    EXPECT_TRUE(cache.Find("http://h9.com"));  // nothing was let go for it
}

// With room for one host, putting "b" evicts "a", yet the handle Put returned for "a" still
// reaches its rules.
TEST(RobotsCacheTest, RulesHandedOutOutliveTheirPlaceInTheCache) {
    RobotsCache cache(1, RobotsCache::kDefaultBytes);
    const auto a = cache.Put("http://a.com", RulesOf(1));
    cache.Put("http://b.com", RulesOf(1));
    EXPECT_FALSE(cache.Find("http://a.com"));
    EXPECT_FALSE(a->Allows("/private-0"));
}

}  // namespace
