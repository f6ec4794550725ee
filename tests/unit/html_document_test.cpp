#include "engine/html_document.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
