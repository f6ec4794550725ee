#include "io/text_file.h"

#include <gtest/gtest.h>

#include "io/keyword_list.h"
#include "support/gbk_literals.h"
#include "support/temp_folder.h"

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string expected;
};

class DecodeTextFileTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextFileTest, GivesCodePage936Text) {
    EXPECT_EQ(DecodeTextFileBytes(GetParam().bytes).str(), GetParam().expected);
}

const std::string kShouJiGbk = Hex("CA D6 BB FA");  // 手机
const std::string kShouJiUtf8 = "手机";

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTextFileTest,
    ::testing::Values(
        DecodeCase{"ansi_byte_for_byte", kShouJiGbk + "\r\nab", kShouJiGbk + "\r\nab"},
        DecodeCase{"ascii_only", "a b\r\n", "a b\r\n"},
        DecodeCase{"ansi_ends_at_nul", std::string("a\0b", 3), "a"},
        // 手 U+624B, 机 U+673A, CR LF, a.
        DecodeCase{"utf16_like_ansi", Hex("FF FE 4B 62 3A 67 0D 00 0A 00 61 00"),
                   kShouJiGbk + "\r\na"},
        // Thai U+0E01 and U+1F600 (a surrogate pair) have no code-page-936 form; 中 U+4E2D has.
        DecodeCase{"utf16_chars_gbk_lacks", Hex("FF FE 01 0E 3D D8 00 DE 2D 4E"),
                   "??" + Hex("D6 D0")},
        DecodeCase{"utf16_lone_surrogate", Hex("FF FE 00 D8 61 00 00 DC"), "?a?"},
        DecodeCase{"utf16_only_mark", Hex("FF FE"), ""},
        DecodeCase{"utf16_half_unit_dropped", Hex("FF FE 61 00 62"), "a"},
        DecodeCase{"utf16_ends_at_nul_unit", Hex("FF FE 61 00 00 00 62 00"), "a"},
        DecodeCase{"utf16_big_endian_taken_as_bytes", Hex("FE FF 00 61"), Hex("FE FF")},
        DecodeCase{"utf8_with_mark", Hex("EF BB BF") + kShouJiUtf8 + "\nx", kShouJiGbk + "\nx"},
        DecodeCase{"utf8_mark_only_ascii", Hex("EF BB BF") + "ab", "ab"},
        DecodeCase{"utf8_without_mark", kShouJiUtf8 + "\n", kShouJiGbk + "\n"},
        DecodeCase{"utf8_char_gbk_lacks", "\xE0\xB8\x81" + kShouJiUtf8, "?" + kShouJiGbk},
        // 茅台 and 皮鞋 in code page 936 are also well-formed UTF-8 ("é" and combining marks).
        DecodeCase{"ansi_that_is_valid_utf8", Hex("C3 A9 CC A8 0D 0A C6 A4 D0 AC"),
                   Hex("C3 A9 CC A8 0D 0A C6 A4 D0 AC")},
        // The mark wins: the same bytes after it are UTF-8 ("é" is A8 A6, the ogonek has no form).
        DecodeCase{"utf8_mark_wins", Hex("EF BB BF C3 A9 CC A8"), Hex("A8 A6") + "?"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadTextFileTest, OpensACodePage936PathAndGivesNothingForWhatCannotBeRead) {
    TempFolder tmp;
    const std::string path = tmp.Write("关键词/列表.txt", kShouJiGbk);
    EXPECT_EQ(ReadTextFile(Gbk(path)).str(), kShouJiGbk);
    EXPECT_TRUE(ReadTextFile(Gbk(tmp.File("missing.txt"))).IsEmpty());
    EXPECT_TRUE(ReadTextFile(Gbk(tmp.Path())).IsEmpty());  // a folder
    EXPECT_TRUE(ReadTextFile(Gbk(tmp.Write("empty.txt", ""))).IsEmpty());
}

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
};

class SplitKeywordsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitKeywordsTest, CutsLinesAndDropsEmptyOnes) {
    const PackedTextList list = SplitKeywords(GetParam().text);
    std::vector<std::string> got;
    for (int i = 0; i < list.GetSize(); ++i) got.emplace_back(list[i]);
    EXPECT_EQ(got, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitKeywordsTest,
    ::testing::Values(
        SplitCase{"crlf_blank_line", "a\r\n\r\nb\r\n", {"a", "b"}},
        SplitCase{"lf_only", "a\nb\n\nc", {"a", "b", "c"}},
        SplitCase{"mixed_line_ends", "a\r\nb\nc", {"a", "b", "c"}},
        SplitCase{"last_line_without_end", "a\r\nb", {"a", "b"}},
        SplitCase{"spaces_kept", " x \r\n   \r\n", {" x ", "   "}},
        SplitCase{"lone_cr_is_a_character", "a\rb\r\n", {"a\rb"}},
        SplitCase{"cr_before_crlf_stays", "a\r\r\n", {"a\r"}}, SplitCase{"empty", "", {}},
        // An LF or CR that is the second byte of a double-byte character ends nothing.
        SplitCase{"lf_inside_character", Hex("81 0A") + "x", {Hex("81 0A") + "x"}},
        SplitCase{"cr_inside_character", Hex("81 0D") + "\nx", {Hex("81 0D"), "x"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
