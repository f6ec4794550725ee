/*
 * Tests SplitText, which cuts a text at CR LF into a CStringArray, and ExtractBetween, which gives
 * the text between markers in lower case. Both read double-byte code page text, so a lead byte and
 * the byte after it stay together and no marker is found across them. Items turns an array into
 * std::strings for comparison.
 */
#include "text/text_helpers.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/gbk_literals.h"

namespace {

std::vector<std::string> Items(const CStringArray& list) {
    std::vector<std::string> out;
    for (const CString& s : list) out.push_back(s.str());
    return out;
}

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
};

// With this overload, gtest names a failing case by its name instead of printing its raw bytes,
// which may not be readable text.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitTextTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextTest, DropsEmptySegmentsAndKeepsTheRest) {
    CStringArray list;
    // The expected lists never hold "stale", so SplitText must clear the list before filling it.
    // The count it returns is the final size.
    list.Add("stale");
    int n = SplitText(list, GetParam().text, "\r\n");
    EXPECT_EQ(Items(list), GetParam().expected);
    EXPECT_EQ(n, list.GetSize());
}

// Empty segments from blank lines and a trailing CR LF are dropped. A lone LF does not split, and
// spaces around a segment are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTextTest,
    ::testing::Values(SplitCase{"trailing", "a\r\nb\r\n", {"a", "b"}},
                      SplitCase{"blank_lines", "\r\n\r\nx\r\n\r\ny", {"x", "y"}},
                      SplitCase{"empty", "", {}}, SplitCase{"lone_lf_stays", "a\nb", {"a\nb"}},
                      SplitCase{"spaces_kept", " a \r\n", {" a "}},
                      // CR LF hidden in a double-byte character is no delimiter.
                      SplitCase{
                          "no_split_in_character", Hex("81 0D") + "\nx", {Hex("81 0D") + "\nx"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BetweenCase {
    const char* name;
    std::string text;
    std::string start;
    std::string middle;
    std::string end;
    std::string expected;
};

void PrintTo(const BetweenCase& c, std::ostream* os) {
    *os << c.name;
}

class ExtractBetweenTest : public ::testing::TestWithParam<BetweenCase> {};

// ExtractBetween finds start, then skips past middle, then takes the text up to end. With an empty
// middle, the text begins right after start. When any marker is missing, the result is empty.
TEST_P(ExtractBetweenTest, ReturnsLowerCasedTextBetweenMarkers) {
    const BetweenCase& c = GetParam();
    EXPECT_EQ(ExtractBetween(c.text, CString(c.start), CString(c.middle), CString(c.end)).str(),
              c.expected);
}

// The markers are matched against lowered text, so a marker with capitals finds nothing, as the
// capital_marker case shows. The title case gives "my page" from "My Page".
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractBetweenTest,
    ::testing::Values(
        BetweenCase{"title", "<HTML><TITLE>My Page</TITLE>", "<title", ">", "</title", "my page"},
        BetweenCase{"attribute", "<title id=t>Hello</title>", "<title", ">", "</title", "hello"},
        BetweenCase{"no_end", "<title>Hello", "<title", ">", "</title", ""},
        BetweenCase{"empty_middle", "KeyIndex=12\r\n", "keyindex=", "", "\r\n", "12"},
        BetweenCase{"no_line_end", "KeyIndex=12", "keyindex=", "", "\r\n", ""},
        BetweenCase{"capital_marker", "<TITLE>x</TITLE>", "<TITLE", ">", "</TITLE", ""},
        BetweenCase{"end_right_after", "<title></title>", "<title", ">", "</title", ""},
        BetweenCase{"chinese_kept", "<title>" + Hex("D6 D0") + "</title>", "<title", ">", "</title",
                    Hex("D6 D0")},
        // The trail byte 0x54 ("T") is not lowered, and the full-width A is.
        BetweenCase{"trail_not_lowered", "<title>" + Hex("81 54 A3 C1") + "</title>", "<title", ">",
                    "</title", Hex("81 54 A3 E1")},
        // A marker that starts inside a double-byte character does not count.
        BetweenCase{"marker_in_character", Hex("81") + "<title>x</title><title>y</title>", "<title",
                    ">", "</title", "y"},
        BetweenCase{"non_ascii_marker", Hex("A3 C1") + "1" + Hex("A3 C2"), Hex("A3 E1"), "",
                    Hex("A3 E2"), "1"},
        // 0x56 is the second byte of the marker's first character, not a capital "V".
        BetweenCase{"trail_byte_like_a_capital_in_a_marker", "[" + Hex("91 56") + "]x;",
                    Hex("91 56"), "]", ";", "x"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
