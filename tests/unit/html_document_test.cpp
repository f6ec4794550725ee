#include "engine/html_document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/hostile_markup.h"
#include "support/saved_pages.h"

namespace {

struct DoctypeCase {
    const char* name;
    std::string html;
    std::string parsed;  // empty: the text is parsed as it is
};

class LateDoctypeTest : public ::testing::TestWithParam<DoctypeCase> {};

TEST_P(LateDoctypeTest, OnlyTheOpeningDoctypeStays) {
    EXPECT_EQ(WithoutLateDoctypes(GetParam().html), GetParam().parsed);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LateDoctypeTest,
    ::testing::Values(
        DoctypeCase{"none", "<html><body>a</body></html>", ""}, DoctypeCase{"blank", " \r\n", ""},
        DoctypeCase{"opening", "\r\n <!DOCTYPE html><html><body>a<!- x</body></html>", ""},
        DoctypeCase{"opening_and_late", "<!doctype html><p><!DocType html>",
                    "<!doctype html><p><?DocType html>"},
        DoctypeCase{"only_late", "<p>x</p><!DOCTYPE html><!doctype",
                    "<p>x</p><?DOCTYPE html><?doctype"},
        DoctypeCase{"in_head_noscript", "</s><noscript><!doctype>", "</s><noscript><?doctype>"}),
    [](const auto& info) { return std::string(info.param.name); });

// A doctype inside <noscript> in the head once lost gumbo's copies of its name and identifiers
// (the sanitizer builds report it); the page reads as a browser reads it.
TEST(HtmlDocumentTest, ALateDoctypeIsIgnoredAsBrowsersDo) {
    const HtmlDocument document(
        "<title>t</title><noscript><!doctype html public \"a\" \"b\"></noscript>"
        "<body><a href=\"/x\">x</a></body>");
    EXPECT_EQ(document.Title(), "t");
    const std::optional<HtmlElement> link =
        document.Root().FindDescendant([](HtmlElement e) { return e.Is("a"); });
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->Attribute("href"), "/x");
}

// A page of 6 KB on which a whole parse holds some 75 MiB: 60 <b> elements of 9 attributes,
// rebuilt in each of 700 paragraphs. The parser's own allocator hook counts what it holds. It
// takes a quarter of a second (more under the sanitizers): the parser fills most of its bound.
TEST(HtmlDocumentTest, ElementsRebuiltInEveryParagraphStayWithinTheParserBound) {
    const std::string page = RebuiltFormattingPage(60, 8, 700);
    ASSERT_LT(page.size(), size_t{8} << 10);
    const HtmlDocument document(page);
    EXPECT_LT(document.Plan().length, page.size());
    EXPECT_LE(document.ParserPeakBytes(), MarkupBound().memory);
    EXPECT_LE(document.ParserPeakBytes(), document.Plan().memory);
    // The paragraphs before the cut are all there.
    EXPECT_TRUE(document.Root().FindDescendant([](HtmlElement e) { return e.Is("p"); }));
}

// The parser's memory is held of the run's budget, as page bodies hold theirs, until the
// document is destroyed.
TEST(HtmlDocumentTest, HoldsTheParserMemoryOfTheBudgetWhileItLives) {
    const std::string page = ReadSavedPage("google_2021-11_google_num100-a-h3.html");
    const size_t total = size_t{64} << 20;
    auto budget = std::make_shared<BodyBudget>(total);
    {
        const HtmlDocument document(page, budget);
        EXPECT_EQ(document.Plan().length, page.size());
        EXPECT_EQ(budget->Left(), total - document.Plan().memory);
        EXPECT_LE(document.ParserPeakBytes(), document.Plan().memory);
    }
    EXPECT_EQ(budget->Left(), total);
}

TEST(HtmlDocumentTest, ParsesOnlyWhatFitsTheBudgetLeft) {
    const std::string page = ReadSavedPage("google_2021-11_google_num100-a-h3.html");
    const size_t total = size_t{2} << 20;
    auto budget = std::make_shared<BodyBudget>(total);
    const HtmlDocument document(page, budget);
    EXPECT_GT(document.Plan().length, 0u);
    EXPECT_LT(document.Plan().length, page.size());
    EXPECT_LE(document.ParserPeakBytes(), document.Plan().memory);
    EXPECT_EQ(budget->Left(), total - document.Plan().memory);
    // A second page finds the budget all but spent: it is read as an empty page.
    const HtmlDocument second(page, budget);
    EXPECT_EQ(second.Plan().length, 0u);
    EXPECT_EQ(second.ParserPeakBytes(), 0u);
    EXPECT_EQ(budget->Left(), total - document.Plan().memory);
    EXPECT_FALSE(second.Root().FindDescendant([](HtmlElement e) { return e.Is("a"); }));
}

}  // namespace
