#include "engine/markup_bound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/results_page.h"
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
        EXPECT_EQ(ParseableLength(page), page.size()) << entry.path().filename();
    }
}

TEST(ParseableLengthTest, CutsAtTheTagThatPassesTheBound) {
    MarkupBound bound;
    bound.work = 10;  // nested <div>s cost 1, 2, 3, 4: the fifth passes
    EXPECT_EQ(ParseableLength(Repeated("<div>", 50), bound), 20u);
    bound = MarkupBound();
    bound.tags = 3;
    EXPECT_EQ(ParseableLength("<p>a<p>b<p>c<p>d", bound), 12u);
    bound = MarkupBound();
    bound.work = 100;  // a tag of 10 attributes costs 100 on its own
    EXPECT_EQ(ParseableLength("<i>x</i><a b c d e f g h i j k>", bound), 8u);
}

struct HostileCase {
    const char* name;
    std::string unit;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileMarkupTest : public ::testing::TestWithParam<HostileCase> {};

// Pages that would make the parser's walks quadratic, each of them in its own way of keeping
// elements open: the parser reads only their beginning, and results written first are found.
TEST_P(HostileMarkupTest, IsReadOnlyUpToTheBoundAndResultsBeforeItAreFound) {
    const std::string results =
        "<div class=\"rb\"><h3><a href=\"/link?url=1\">t</a></h3></div>"
        "<div class=\"rb\"><h3><a href=\"/link?url=2\">t</a></h3></div>";
    const std::string page = results + Repeated(GetParam().unit, 2 << 20);
    const size_t length = ParseableLength(page);
    EXPECT_GT(length, results.size());
    EXPECT_LT(length, size_t{1} << 20);
    EXPECT_EQ(page[length], '<');

    SavedResultsPage saved(page, PageCharset::kUtf8, "https://www.sogou.com/web?query=x");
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
                      HostileCase{"tags_with_attributes", "<i a b c d e f g h>"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

TEST(ParseableLengthTest, TextOfScriptsAndCommentsCostsNothing) {
    for (const std::string& page :
         {"<script>" + Repeated("'<div>'+", 1 << 20) + "</script><p>x",
          "<textarea>" + Repeated("<b>", 1 << 20) + "</TEXTAREA ><p>x",
          "<!--" + Repeated("<div>", 1 << 20) + "--><p>x",
          "<p>x<plaintext>" + Repeated("<div>", 1 << 20),
          "<p>x<script>" + Repeated("<div>", 1 << 20), "<p>x<!--" + Repeated("<div>", 1 << 20)})
        EXPECT_EQ(ParseableLength(page), page.size()) << page.substr(0, 20);
}

TEST(ParseableLengthTest, OneUnfinishedTagOfManyAttributesIsLeftOut) {
    const std::string page = "<p>x</p><div " + Repeated("a ", 1 << 20);
    EXPECT_EQ(ParseableLength(page), 8u);
}

}  // namespace
