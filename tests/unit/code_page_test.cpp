#include "text/code_page.h"

#include <gtest/gtest.h>

#include "support/gbk_literals.h"
#include "text/gbk.h"

namespace {

struct ConvertCase {
    const char* name;
    std::string in;
    int from, to;
    std::string expected;
};

void PrintTo(const ConvertCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvertCodePageTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertCodePageTest, Converts) {
    const ConvertCase& c = GetParam();
    EXPECT_EQ(ConvertCodePage(c.in, c.from, c.to).str(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertCodePageTest,
    ::testing::Values(
        ConvertCase{"empty", "", 936, 65001, ""},
        ConvertCase{"gbk_to_utf8", Hex("D6 D0"), 936, 65001, Hex("E4 B8 AD")},
        ConvertCase{"utf8_to_gbk", Hex("E4 B8 AD"), 65001, 936, Hex("D6 D0")},
        ConvertCase{"ansi_is_gbk", Hex("E4 B8 AD"), 65001, 0, Hex("D6 D0")},
        ConvertCase{"invalid_source", "abc", 1252, 65001, ""},
        ConvertCase{"invalid_target", "abc", 936, 437, ""},
        ConvertCase{"euro", Hex("80"), 936, 65001, Hex("E2 82 AC")},
        // A character GBK lacks (an emoji) and a malformed sequence become one "?" each.
        ConvertCase{"unmappable", "a" + Hex("F0 9F 98 80") + "b", 65001, 936, "a?b"},
        ConvertCase{"truncated_utf8", "a" + Hex("E4 B8") + "b", 65001, 936, "a?b"},
        ConvertCase{"stray_continuation", Hex("80 80"), 65001, 936, "??"},
        ConvertCase{"surrogate", Hex("ED A0 80"), 65001, 936, "???"},
        ConvertCase{"undefined_gbk_pair", "x" + Hex("A1 40") + "y", 936, 65001, "x?y"},
        ConvertCase{"lone_lead_at_end", "x" + Hex("D6"), 936, 65001, "x?"},
        ConvertCase{"stops_at_nul", std::string("ab\0cd", 5), 936, 65001, "ab"},
        // Four-byte GB18030 sequences are not GBK: each pair is undefined.
        ConvertCase{"no_gb18030", Hex("81 30 81 30"), 936, 65001, "??"}),
    [](const auto& info) { return std::string(info.param.name); });

// Converting a fetched page where it lies, or a find's text onto the end of a row's, gives what
// the copying conversion gives, character for character, whatever the page holds.
TEST(CodePageTest, InPlaceAndAppendingConversionsGiveWhatTheCopyGives) {
    std::string everyCharacter;
    for (char32_t cp = 1; cp < 0x110000; cp += cp < 0x800 ? 1 : 7) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        everyCharacter += cp < 0x80      ? std::string(1, static_cast<char>(cp))
                          : cp < 0x800   ? std::string{static_cast<char>(0xC0 | cp >> 6),
                                                     static_cast<char>(0x80 | (cp & 0x3F))}
                          : cp < 0x10000 ? std::string{static_cast<char>(0xE0 | cp >> 12),
                                                       static_cast<char>(0x80 | (cp >> 6 & 0x3F)),
                                                       static_cast<char>(0x80 | (cp & 0x3F))}
                                         : std::string{static_cast<char>(0xF0 | cp >> 18),
                                                       static_cast<char>(0x80 | (cp >> 12 & 0x3F)),
                                                       static_cast<char>(0x80 | (cp >> 6 & 0x3F)),
                                                       static_cast<char>(0x80 | (cp & 0x3F))};
    }
    const std::string cases[] = {
        everyCharacter,
        "a" + Hex("F0 9F 98 80") + "b" + Hex("E4 B8") + "b" + Hex("80 80 ED A0 80 C0 AF FF"),
        std::string("ab\0cd", 5),
        Hex("E4 B8"),
        "",
    };
    for (const std::string& bytes : cases) {
        CString text(bytes);
        ConvertUtf8ToGbkInPlace(text);
        const std::string copied =
            ConvertCodePage(CString(bytes), kCodePageUtf8, kCodePageGbk).str();
        EXPECT_EQ(text.str(), copied) << bytes.size();
        // The appending conversion takes the bytes whole, NUL included.
        const std::string beforeNul = bytes.substr(0, bytes.find('\0'));
        std::string appended = "\xD6\xD0";
        AppendGbk(beforeNul, appended);
        EXPECT_EQ(appended, "\xD6\xD0" + copied) << bytes.size();
        EXPECT_EQ(Gbk(beforeNul).str(), copied) << bytes.size();
    }
}

TEST(CodePageTest, RoundTripsEveryGbkCharacter) {
    // Every defined double-byte character survives GBK -> UTF-8 -> GBK.
    int checked = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            std::string c{static_cast<char>(lead), static_cast<char>(trail)};
            CString utf8 = ConvertCodePage(c, 936, 65001);
            if (utf8.str() == "?") continue;
            ASSERT_EQ(ConvertCodePage(utf8, 65001, 936).str(), c) << lead << " " << trail;
            ++checked;
        }
    }
    EXPECT_GT(checked, 21000);
}

// Well-formed text is the text as the conversions read it, kept in code page 936: it converts to
// what the original converts to and back to itself, and no double-byte character in it hides a
// byte below 0x40 (a control character, a quote, a comma).
TEST(CodePageTest, WellFormedGbkKeepsWhatConvertsAndMarksTheRest) {
    for (int first = 0x80; first <= 0xFF; ++first) {
        for (int second = -1; second <= 0xFF; ++second) {
            std::string text = "a" + std::string(1, static_cast<char>(first));
            if (second >= 0) text += static_cast<char>(second);
            const std::string well = WellFormedGbk(text);
            const auto at = [&] { return ::testing::Message() << first << " " << second; };
            if (second != 0) {  // a NUL ends the text the conversions read
                EXPECT_EQ(Utf8(CString(well)), Utf8(CString(text))) << at();
                EXPECT_EQ(Gbk(Utf8(CString(well))).str(), well) << at();
            }
            for (size_t i = 0; i < well.size(); i += gbk::CharLength(well.data(), i, well.size())) {
                if (gbk::CharLength(well.data(), i, well.size()) == 2) {
                    EXPECT_GE(static_cast<unsigned char>(well[i + 1]), 0x40) << at();
                }
            }
        }
    }
    EXPECT_EQ(WellFormedGbk("x" + Hex("81 01") + "y" + Hex("D6 D0") + Hex("FF") + Hex("D6")),
              "x?y" + Hex("D6 D0") + "??");
}

TEST(CodePageTest, GbkExactRefusesWhatGbkCannotHold) {
    CString out;
    EXPECT_TRUE(GbkExact("/tmp/中文.txt", &out));
    EXPECT_EQ(Utf8(out), "/tmp/中文.txt");
    EXPECT_FALSE(GbkExact("/tmp/\xF0\x9F\x98\x80.txt", &out));
    EXPECT_FALSE(GbkExact("/tmp/\xFF.txt", &out));
    EXPECT_TRUE(IsValidUtf8("中文"));
    EXPECT_FALSE(IsValidUtf8("\xC0\x80"));
}

}  // namespace
