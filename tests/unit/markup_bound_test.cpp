#include "engine/markup_bound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/results_page.h"
#include "support/hostile_markup.h"
#include "support/saved_pages.h"

namespace {

std::string Repeated(const std::string& unit, size_t bytes) {
    std::string out;
    while (out.size() < bytes) out += unit;
    return out;
}

TEST(ParseableLengthTest, EverySavedPageIsReadWhole) {
    const std::string dir = std::string(VELMORA_TEST_DATA_DIR) + "/pages";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".html") continue;
        const std::string page = ReadSavedPage(entry.path().filename().string());
        const ParsePlan plan = PlanParse(page);
        EXPECT_EQ(plan.length, page.size()) << entry.path().filename();
        // Far below the bound: a page of results holds a few MiB at most.
        EXPECT_LT(plan.memory, MarkupBound().memory / 4) << entry.path().filename();
    }
}

TEST(ParseableLengthTest, CutsBeforeTheTokenThatPassesTheBound) {
    MarkupBound bound;
    bound.work = 4 << 20;  // nested <div>s: each one walks the whole stack
    const std::string divs = Repeated("<div>", 100000);
    size_t length = ParseableLength(divs, bound);
    EXPECT_GT(length, 0u);
    EXPECT_LT(length, divs.size());
    EXPECT_EQ(length % 5, 0u);

    bound = MarkupBound();
    bound.memory = 1 << 20;  // a few thousand elements
    const std::string paragraphs = Repeated("<p>xy", 100000);
    const ParsePlan plan = PlanParse(paragraphs, bound);
    EXPECT_GT(plan.length, 0u);
    EXPECT_LT(plan.length, paragraphs.size());
    EXPECT_EQ(plan.length % 5, 0u);
    EXPECT_LE(plan.memory, bound.memory);
}

struct HostileCase {
    const char* name;
    std::string unit;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileMarkupTest : public ::testing::TestWithParam<HostileCase> {};

// Pages that would make the parser's work or memory explode, each in its own way: the parser
// reads only their beginning, and results written first are found. A smaller bound than the
// program's keeps each case quick; the cut is the same kind.
TEST_P(HostileMarkupTest, IsReadOnlyUpToTheBoundAndResultsBeforeItAreFound) {
    const std::string results =
        "<div class=\"rb\"><h3><a href=\"/link?url=1\">t</a></h3></div>"
        "<div class=\"rb\"><h3><a href=\"/link?url=2\">t</a></h3></div>";
    const std::string page = results + Repeated(GetParam().unit, 2 << 20);
    MarkupBound bound;
    bound.memory = 4 << 20;
    bound.work = 16 << 20;
    const ParsePlan plan = PlanParse(page, bound);
    EXPECT_GT(plan.length, results.size());
    EXPECT_LT(plan.length, size_t{1} << 20);
    // Before a tag, or before the text that follows one.
    EXPECT_TRUE(page[plan.length] == '<' || page[plan.length - 1] == '>');
    EXPECT_LE(plan.memory, bound.memory);
    EXPECT_LE(plan.work, bound.work);

    SavedResultsPage saved(page.substr(0, plan.length), PageCharset::kUtf8,
                           "https://www.sogou.com/web?query=x");
    EXPECT_EQ(ReadSogouResults(saved.page).links,
              (std::vector<std::string>{"https://www.sogou.com/link?url=1",
                                        "https://www.sogou.com/link?url=2"}));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, HostileMarkupTest,
    ::testing::Values(HostileCase{"nested_blocks", "<div>"},
                      HostileCase{"nested_formatting", "<b>x"},
                      HostileCase{"end_tags_of_nothing_open", "<div></span>"},
                      HostileCase{"formatting_closed_across_a_block", "<a><div></a>"},
                      HostileCase{"block_closed_across_formatting", "<div><b></div>"},
                      HostileCase{"formatting_left_behind_by_tables", "<table><b id=1></table>x"},
                      HostileCase{"options_around_blocks", "<option><div>"},
                      HostileCase{"paragraphs_in_buttons", "<p><button>"},
                      HostileCase{"foreign_content", "<svg><g>"}, HostileCase{"short_tags", "<br>"},
                      HostileCase{"tags_with_attributes", "<i a b c d e f g h>"},
                      // The list of active formatting elements: three kinds of <b> kept (three of
                      // each), all rebuilt with their attributes in every paragraph.
                      HostileCase{"formatting_rebuilt_in_paragraphs",
                                  "<b a=1 b=2 c=3><b a=1 b=2 c=4><b a=1 b=2 c=5><p>x"},
                      HostileCase{"formatting_adopted_across_blocks", "<b a=1 b=2 c=3><div></b>"},
                      HostileCase{"blocks_inside_unclosed_spans", "<span><div></span>"},
                      HostileCase{"comments", "<!---->"},
                      HostileCase{"end_tags_making_paragraphs", "</p>"},
                      HostileCase{"markup_in_svg_style", "<svg><style><div>"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// A page of a few KB that makes the parser clone thousands of elements with all their
// attributes, as a hostile site in the results could write it.
TEST(ParseableLengthTest, RebuiltFormattingElementsAreCountedWithTheirAttributes) {
    const std::string page = RebuiltFormattingPage(60, 8, 700);
    ASSERT_LT(page.size(), size_t{8} << 10);
    const ParsePlan plan = PlanParse(page);
    EXPECT_LT(plan.length, page.size());
    EXPECT_GT(plan.length, page.find("<p>x"));
    // Before the text that would rebuild them once more.
    EXPECT_EQ(page[plan.length], 'x');
    EXPECT_LE(plan.memory, MarkupBound().memory);
}

TEST(ParseableLengthTest, TextOfScriptsAndCommentsIsReadWhole) {
    for (const std::string& page :
         {"<script>" + Repeated("'<div>'+", 1 << 20) + "</script><p>x",
          "<textarea>" + Repeated("<b>", 1 << 20) + "</TEXTAREA ><p>x",
          "<!--" + Repeated("<div>", 1 << 20) + "--><p>x",
          "<p>x<plaintext>" + Repeated("<div>", 1 << 20),
          "<p>x<script>" + Repeated("<div>", 1 << 20), "<p>x<!--" + Repeated("<div>", 1 << 20)})
        EXPECT_EQ(ParseableLength(page), page.size()) << page.substr(0, 20);
}

// The parser makes the attributes of a tag the page ends in before it drops the tag.
TEST(ParseableLengthTest, OneUnfinishedTagOfManyAttributesIsLeftOut) {
    const std::string page = "<p>x</p><div " + Repeated("a ", 1 << 20);
    EXPECT_EQ(ParseableLength(page), 8u);
}

}  // namespace
