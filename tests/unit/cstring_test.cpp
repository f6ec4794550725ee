#include "text/cstring.h"

#include <gtest/gtest.h>

#include "support/gbk_literals.h"

namespace {

struct FindCase {
    const char* name;
    std::string text;
    std::string sub;
    int start;
    int expected;
};

void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

class FindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTest, FindsOnlyAtCharacterBoundaries) {
    const FindCase& c = GetParam();
    EXPECT_EQ(CString(c.text).Find(c.sub, c.start), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindTest,
    ::testing::Values(FindCase{"plain", "hello world", "world", 0, 6},
                      FindCase{"from_position", "abcabc", "abc", 1, 3},
                      FindCase{"start_at_length", "abc", "x", 3, -1},
                      FindCase{"start_beyond_length", "abc", "a", 4, -1},
                      FindCase{"case_matters", "ABC", "abc", 0, -1},
                      FindCase{"empty_sub", "abc", "", 0, -1},
                      // 0x81 0x40: one character whose second byte has the value of "@".
                      FindCase{"trail_at_is_no_hit", Hex("81 40") + "y.z", "@", 0, -1},
                      FindCase{"at_after_trail", Hex("81 40") + "a@b", "@", 0, 3},
                      // A run of three lead-range bytes: the third pairs with the "A" after it.
                      FindCase{"odd_run_hides_letter", Hex("B0 B0 B0") + "A" + "A", "A", 0, 4},
                      FindCase{"even_run_keeps_letter", Hex("B0 B0") + "A", "A", 0, 2},
                      FindCase{"multi_byte_sub", "x" + Hex("D6 D0 CE C4"), Hex("CE C4"), 0, 3},
                      FindCase{"sub_across_characters", Hex("D6 D0 CE C4"), Hex("D0 CE"), 0, -1},
                      FindCase{"lone_lead_at_end", "ab" + Hex("81"), Hex("81"), 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CStringTest, FindAsciiNoCaseIgnoresLetterCaseButNotBoundaries) {
    CString page("<HTML><TiTlE>x</title>");
    EXPECT_EQ(page.FindAsciiNoCase("<title"), 6);
    EXPECT_EQ(page.FindAsciiNoCase("</title", 7), 14);
    // "T" as the second byte of a double-byte character is no match.
    EXPECT_EQ(CString(Hex("81") + "Title").FindAsciiNoCase("title"), -1);
    EXPECT_EQ(CString(Hex("81 54") + "title").FindAsciiNoCase("title"), 2);
    EXPECT_EQ(CString("aaaa").FindAsciiNoCase("A", 2), 2);
}

TEST(CStringTest, MakeLowerMapsSingleAndDoubleByteLettersAsUnits) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"ABC xyZ", "abc xyz"},
        {Hex("A3 C1"), Hex("A3 E1")},  // full-width A
        {Hex("A6 A1"), Hex("A6 C1")},  // Greek Alpha
        {Hex("A7 A1"), Hex("A7 D1")},  // Cyrillic A
        {Hex("A2 F1"), Hex("A2 A1")},  // Roman numeral one
        {Hex("81 41"), Hex("81 41")},  // trail byte "A" stays
        {Hex("D6 D0") + "A", Hex("D6 D0") + "a"},
        {"A" + Hex("81"), "a" + Hex("81")},  // lone lead byte at the end
    };
    for (const Case& c : cases) {
        CString s(c.in);
        s.MakeLower();
        EXPECT_EQ(s.str(), c.out) << c.in;
    }
}

TEST(CStringTest, TrimRemovesOnlySingleByteWhitespace) {
    CString s(" \t\r\n\v\fab c \r\n");
    s.TrimLeft();
    s.TrimRight();
    EXPECT_EQ(s.str(), "ab c");
    // The ideographic space (A1 A1) is no whitespace, and neither is a space after a lead byte.
    CString ideo(Hex("A1 A1") + "x" + Hex("A1 A1"));
    ideo.Trim();
    EXPECT_EQ(ideo.str(), Hex("A1 A1") + "x" + Hex("A1 A1"));
    CString trail("x" + Hex("81") + " ");
    trail.TrimRight();
    EXPECT_EQ(trail.str(), "x" + Hex("81") + " ");
}

TEST(CStringTest, ReplaceGoesLeftToRightWithoutOverlaps) {
    CString s("aaaa");
    EXPECT_EQ(s.Replace("aa", "b"), 2);
    EXPECT_EQ(s.str(), "bb");
    CString lines("a\r\nb\r\n");
    EXPECT_EQ(lines.Replace("\r\n", "#newline#"), 2);
    EXPECT_EQ(lines.str(), "a#newline#b#newline#");
    // "<em>" never matches across a character boundary.
    CString em(Hex("81") + "<em>x<em>");
    em.Replace("<em>", "");
    EXPECT_EQ(em.str(), Hex("81") + "<em>x");
}

TEST(CStringTest, ReverseFindSkipsTrailBytes) {
    EXPECT_EQ(CString("a/b/c").ReverseFind('/'), 3);
    // 0x5C ("\") as the second byte of a character is not a separator.
    EXPECT_EQ(CString("d\\" + Hex("81 5C")).ReverseFind('\\'), 1);
    EXPECT_EQ(CString("abc").ReverseFind('/'), -1);
}

TEST(CStringTest, SubstringsClampToTheText) {
    CString s("abcdef");
    EXPECT_EQ(s.Mid(2).str(), "cdef");
    EXPECT_EQ(s.Mid(2, 100).str(), "cdef");
    EXPECT_EQ(s.Mid(10).str(), "");
    EXPECT_EQ(s.Mid(-1, 2).str(), "ab");
    EXPECT_EQ(s.Left(10).str(), "abcdef");
    EXPECT_EQ(s.Right(2).str(), "ef");
    EXPECT_EQ(s.Right(0).str(), "");
}

TEST(CStringTest, CompareNoCaseFoldsCharacterByCharacter) {
    EXPECT_EQ(CString("HTTP://x").CompareNoCase("http://x"), 0);
    EXPECT_EQ(CString(Hex("A3 C1")).CompareNoCase(Hex("A3 E1")), 0);
    EXPECT_NE(CString("a").CompareNoCase("b"), 0);
}

TEST(CStringTest, FormatFillsPrintfStyle) {
    CString s;
    s.Format("%d-%s", -5, "x");
    EXPECT_EQ(s.str(), "-5-x");
    EXPECT_EQ(FormatText("%02d", 7).str(), "07");
    for (int value : {0, 7, -5, 1001, 2147483647, -2147483647 - 1})
        EXPECT_EQ(DecimalText(value), FormatText("%d", value)) << value;
}

}  // namespace
