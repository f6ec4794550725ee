/*
 * Tests ParseBaiduLinks and ParseGoogleLinks, which read result links from a search page held in
 * code page 936 into a CStringArray and return how many they gave. For Baidu, base and count
 * select the markers id="n" for n from base+1 to base+count, and links come out in number order.
 * Each list starts with a stale entry, so a parser that appends instead of clearing fails. The
 * one-pass Baidu reading is checked against ParseBaiduLinksStraightforward, one search per number,
 * on hand-made cases, saved pages and random pages.
 */
#include "engine/link_parse.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/results_pages.h"
#include "text/code_page.h"

namespace {

// Converts to std::vector<std::string> so gtest can compare whole lists and print them on failure.
std::vector<std::string> Items(const CStringArray& list) {
    std::vector<std::string> items;
    for (const CString& s : list) items.push_back(s.str());
    return items;
}

// A list that already holds something, as the worker's list does from the previous page.
CStringArray StaleList() {
    CStringArray list;
    list.Add("stale");
    return list;
}

// One Baidu page with its base and count; expected holds the links for numbers base+1 through
// base+count that have one.
struct BaiduCase {
    const char* name;
    std::string page;
    int base, count;
    std::vector<std::string> expected;
};

class ParseBaiduLinksTest : public ::testing::TestWithParam<BaiduCase> {};

TEST_P(ParseBaiduLinksTest, GivesTheLinksOfTheNumbersInNumberOrder) {
    const BaiduCase& c = GetParam();
    CStringArray links = StaleList();
    // "stale" never appears in any expected list, so this also proves the parser empties the list
    // first.
    int found = ParseBaiduLinks(c.page, links, c.base, c.count);
    EXPECT_EQ(Items(links), c.expected);
    // The return value must equal the final size of the list, not the number of markers seen.
    EXPECT_EQ(found, links.GetSize());
    // Whatever the page, the one-pass reading agrees with one search per number.
    CStringArray plain;
    // ParseBaiduLinksStraightforward is the reference reading: the same page, base and count must
    // give the same list.
    ParseBaiduLinksStraightforward(c.page, plain, c.base, c.count);
    EXPECT_EQ(Items(links), Items(plain));
}

// Rules these cases pin down: the first occurrence of id="n" counts, even inside srcid; the link
// is the first href after it, even in a later element; empty or unclosed hrefs give nothing for
// that number. Two markers before one href both take it. Entities stay unescaped. Only plain
// decimal matches, so 01, +1 and -0 do not. A marker or closing quote right after a lead byte is
// not one.
INSTANTIATE_TEST_SUITE_P(
    Pages, ParseBaiduLinksTest,
    ::testing::Values(
        BaiduCase{"missing_numbers_skipped",
                  R"(<div id="1"><a href="a1"></a></div><div id="2"><a href="a2"></a></div>)"
                  R"(<div id="5"><a href="a5"></a></div>)",
                  0,
                  100,
                  {"a1", "a2", "a5"}},
        BaiduCase{"number_order_not_page_order",
                  R"(<p id="3"><a href="c"><p id="1"><a href="a"><p id="2"><a href="b">)",
                  0,
                  10,
                  {"a", "b", "c"}},
        BaiduCase{
            "one_is_not_ten_or_hundred",
            R"(<p id="100"><a href="hundred"><p id="10"><a href="ten"><p id="1"><a href="one">)",
            0,
            100,
            {"one", "ten", "hundred"}},
        BaiduCase{"first_occurrence_counts_even_inside_a_longer_name",
                  R"(<div srcid="1"><a href="tools"></a></div><div id="1"><a href="title">)",
                  0,
                  1,
                  {"tools"}},
        BaiduCase{"first_href_after_marker_even_in_a_later_element",
                  R"(<div id="1"><span>text</span></div><p><a class="x" href="later">)",
                  0,
                  1,
                  {"later"}},
        BaiduCase{
            "empty_href_skipped", R"(<p id="1"><a href=""><p id="2"><a href="b">)", 0, 2, {"b"}},
        BaiduCase{"two_markers_before_one_href_list_it_twice",
                  R"(<p id="1"><p id="2"><a href="same">)",
                  0,
                  2,
                  {"same", "same"}},
        BaiduCase{"entity_and_relative_link_kept_as_written",
                  R"(<p id="1"><a href="/s?a=1&amp;b=2">)",
                  0,
                  1,
                  {"/s?a=1&amp;b=2"}},
        BaiduCase{"base_selects_the_page_of_numbers",
                  R"(<p id="5"><a href="n5"><p id="101"><a href="n101"><p id="200"><a href="n200">)"
                  R"(<p id="201"><a href="n201">)",
                  100,
                  100,
                  {"n101", "n200"}},
        BaiduCase{"negative_and_zero_numbers",
                  R"(<p id="0"><a href="zero"><p id="-1"><a href="minus"><p id="1"><a href="one">)",
                  -2,
                  3,
                  {"minus", "zero", "one"}},
        BaiduCase{"leading_zero_plus_sign_and_minus_zero_are_other_markers",
                  R"(<p id="01"><a href="a"><p id="+1"><a href="b"><p id="-0"><a href="c">)",
                  -1,
                  3,
                  {}},
        // 0xB0 is a lead byte: the "i" after it is the second byte of a character.
        BaiduCase{"marker_must_start_a_character",
                  "\xB0id=\"1\" href=\"hidden\" <p id=\"1\"><a href=\"seen\">",
                  0,
                  1,
                  {"seen"}},
        BaiduCase{"quote_after_a_lead_byte_does_not_close_the_link",
                  "<p id=\"1\"><a href=\"ab\xB0\"cd\">",
                  0,
                  1,
                  {"ab\xB0\"cd"}},
        BaiduCase{"href_without_closing_quote_gives_nothing_for_its_numbers",
                  R"(<p id="1"><a href="ok"><p id="2"><a href="broken)",
                  0,
                  3,
                  {"ok"}},
        BaiduCase{"count_zero", R"(<p id="1"><a href="a">)", 0, 0, {}},
        BaiduCase{"empty_page", "", 0, 100, {}}),
    [](const ::testing::TestParamInfo<BaiduCase>& info) { return info.param.name; });

// One Google page and the links expected from it; Google pages have no numbering, so there is no
// base or count.
struct GoogleCase {
    const char* name;
    std::string page;
    std::vector<std::string> expected;
};

class ParseGoogleLinksTest : public ::testing::TestWithParam<GoogleCase> {};

TEST_P(ParseGoogleLinksTest, GivesTheLinkOfEveryHeading) {
    const GoogleCase& c = GetParam();
    // The stale entry must be gone afterwards, as with Baidu.
    CStringArray links = StaleList();
    int found = ParseGoogleLinks(c.page, links);
    EXPECT_EQ(Items(links), c.expected);
    EXPECT_EQ(found, links.GetSize());
}

// Each quoted h3 class="r" heading takes the first href after it, and the search for the next
// heading resumes after that link. A heading without a link therefore takes the next heading's
// link, and that heading gives none. An unclosed link ends the whole walk, while an empty one is
// skipped. Duplicates and entities are kept. An unquoted class, or a heading just after a lead
// byte, is no heading.
INSTANTIATE_TEST_SUITE_P(
    Pages, ParseGoogleLinksTest,
    ::testing::Values(
        GoogleCase{"every_heading",
                   R"(<h3 class="r"><a href="a">A</a></h3><h3 class="r"><a href="b">B</a></h3>)",
                   {"a", "b"}},
        GoogleCase{"heading_without_link_takes_the_next_one_which_gives_none",
                   R"(<h3 class="r">none</h3><h3 class="r"><a href="b"></h3>)"
                   R"(<h3 class="r"><a href="c"></h3>)",
                   {"b", "c"}},
        GoogleCase{"unclosed_link_ends_the_walk",
                   R"(<h3 class="r"><a href="a"></h3><h3 class="r"><a href="b></h3>)",
                   {"a"}},
        GoogleCase{"empty_link_skipped_and_walk_goes_on",
                   R"(<h3 class="r"><a href=""></h3><h3 class="r"><a href="b"></h3>)",
                   {"b"}},
        GoogleCase{
            "duplicates_and_entities_kept",
            R"(<h3 class="r"><a href="/url?q=x&amp;sa=U"></h3><h3 class="r"><a href="/url?q=x&amp;sa=U">)",
            {"/url?q=x&amp;sa=U", "/url?q=x&amp;sa=U"}},
        GoogleCase{"unquoted_class_is_no_heading", R"(<h3 class=r><a href="a"></h3>)", {}},
        GoogleCase{"heading_must_start_a_character", "\xB0<h3 class=\"r\"><a href=\"a\"></h3>", {}},
        GoogleCase{"empty_page", "", {}}),
    [](const ::testing::TestParamInfo<GoogleCase>& info) { return info.param.name; });

// The pages are saved as their servers sent them; the workers see them in code page 936.
CString CorpusPage(const std::string& name, bool utf8) {
    // Read in binary so the bytes reach the parser unchanged; the check below flags a missing or
    // empty file.
    std::ifstream in(std::string(VELMORA_TEST_DATA_DIR) + "/pages/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_FALSE(bytes.str().empty()) << name;
    CString page(bytes.str());
    // UTF-8 pages are converted to the ANSI code page; gb2312 pages are passed as read.
    return utf8 ? ConvertCodePage(page, kCodePageUtf8, kCodePageAnsi) : page;
}

TEST(ParseBaiduLinksCorpusTest, Baidu2015PageTakesSrcidMarkerAndToolLinks) {
    CString page = CorpusPage("baidu_2015-01_number_utf8.html", true);
    CStringArray links, plain;
    // Results 1 to 10, then two blocks of other kinds whose srcid="85" and srcid="91" match.
    ASSERT_EQ(ParseBaiduLinks(page, links, 0, 100), 12);
    // The saved page must give the reference reading the same list, including the repeated link.
    ParseBaiduLinksStraightforward(page, plain, 0, 100);
    EXPECT_EQ(Items(links), Items(plain));
    // The first id="5" closes srcid="5" inside result 4, so result 5 repeats result 4's link.
    EXPECT_EQ(links[4], links[3]);
    EXPECT_EQ(links[0],
              "http://www.baidu.com/link?url=YmdTT0_4Cz5xdWmMai1vbQ67rA-"
              "XlEyjxIE2t1qXu5zhiCds6Xe8aCHu9qSqsng_");
    // Titles are written href = "...", so some results give a tools or search link instead.
    EXPECT_EQ(links[1].Find("http://www.baidu.com/tools?url="), 0);
    EXPECT_EQ(links[5].Find("http://www.baidu.com/s?wd=www.iciba.com@v&"), 0);
    // The next page's numbers do not occur (its other ids, such as 1528, lie beyond them).
    EXPECT_EQ(ParseBaiduLinks(page, links, 100, 100), 0);
}

TEST(ParseBaiduLinksCorpusTest, Baidu2020PageKeepsBadgeAndRelativeLinks) {
    CString page = CorpusPage("baidu_2020-08_python_utf8.html", true);
    CStringArray links, plain;
    // Ten results; the trust badge link and the relative video link must come through as written.
    ASSERT_EQ(ParseBaiduLinks(page, links, 0, 100), 10);
    ParseBaiduLinksStraightforward(page, plain, 0, 100);
    EXPECT_EQ(Items(links), Items(plain));
    EXPECT_EQ(links[1], "http://trust.baidu.com/vstar/official/intro?type=gw");
    EXPECT_EQ(links[9].Find("/sf/vsearch?pd=video&tn=vsearch&"), 0);
}

TEST(ParseBaiduLinksCorpusTest, PageWithoutResultsGivesNone) {
    CStringArray links = StaleList();
    // A page with no markers gives 0 and leaves no stale entry.
    EXPECT_EQ(ParseBaiduLinks(CorpusPage("baidu_home_gb2312_nores.html", false), links, 0, 100), 0);
    EXPECT_TRUE(links.IsEmpty());
}

TEST(ParseBaiduLinksCorpusTest, GeneratedHundredResultPage) {
    CString page(MakeBaiduResultsPage(100, 1 << 20));
    CStringArray links;
    // MakeBaiduResultsPage builds a page of 100 results; link n must equal BaiduResultLink(n), in
    // number order.
    ASSERT_EQ(ParseBaiduLinks(page, links, 0, 100), 100);
    for (int n = 1; n <= 100; ++n) EXPECT_EQ(links[n - 1].str(), BaiduResultLink(n));
}

TEST(ParseGoogleLinksCorpusTest, Google2015PageGivesItsNineResults) {
    CStringArray links;
    // The 2015 page quotes class="r", so all nine headings are found.
    ASSERT_EQ(ParseGoogleLinks(CorpusPage("google_2015-01_goo_h3r-quoted.html", true), links), 9);
    EXPECT_EQ(links[0], "http://www.youtube.com/watch?v=4BKtw5NEYkg");
    EXPECT_EQ(links[5], "http://de.wikipedia.org/wiki/Goo_%28Album%29");
    EXPECT_EQ(links[8], "https://goo.gl/");
}

TEST(ParseGoogleLinksCorpusTest, PagesWithoutQuotedHeadingsGiveNone) {
    for (const char* name :
         {"google_2010_ipod_h3r-unquoted.html", "google_2023_nojs_no-h3r.html"}) {
        CStringArray links = StaleList();
        EXPECT_EQ(ParseGoogleLinks(CorpusPage(name, true), links), 0) << name;
        EXPECT_TRUE(links.IsEmpty()) << name;
    }
}

// Pages stitched from the pieces that matter (markers, numbers, quotes, lead bytes, hrefs) at
// random: the one-pass reading must give the very list of one search per number.
TEST(ParseBaiduLinksEquivalenceTest, AgreesWithOneSearchPerNumberOnRandomPages) {
    // Pieces: partial and whole markers, lone quotes, digits, a minus, hrefs (one empty), a lead
    // byte alone or with its trail byte, srcid, and plain text.
    const std::vector<std::string> pieces = {
        "id=\"",     "\"",        "1",    "2",        "12",          "0",        "-",
        "href=\"",   "href=\"\"", "\xB0", "\xB0\xA1", "srcid=\"3\"", "id=\"1\"", "id=\"2\"",
        "id=\"12\"", "a",         " ",    "<p>",      "x\"",         "id=\"-1\""};
    // A fixed seed makes every failing page repeatable.
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        std::string page;
        // Pages have 0 to 39 pieces, base runs from -2 to 2 and count from 0 to 14, so numbers
        // from -1 to 16 are looked up.
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) page += pieces[random() % pieces.size()];
        const int base = static_cast<int>(random() % 5) - 2;
        const int count = static_cast<int>(random() % 15);
        CStringArray fast, plain;
        ParseBaiduLinks(page, fast, base, count);
        ParseBaiduLinksStraightforward(page, plain, base, count);
        // ASSERT stops at the first mismatch and prints the page, base and count that caused it.
        ASSERT_EQ(Items(fast), Items(plain))
            << "page: " << page << " base " << base << " count " << count;
    }
}

}  // namespace
