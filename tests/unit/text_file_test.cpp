#include "io/text_file.h"

#include <gtest/gtest.h>

#include "io/keyword_list.h"
#include "support/gbk_literals.h"
#include "support/temp_folder.h"
#include "text/code_page.h"

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string expected;
};

class DecodeTextFileTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextFileTest, GivesUtf8Text) {
    EXPECT_EQ(DecodeTextFileToUtf8(GetParam().bytes), GetParam().expected);
}

const std::string kShouJiGbk = Hex("CA D6 BB FA");  // 手机
const std::string kShouJiUtf8 = "手机";

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTextFileTest,
    ::testing::Values(
        DecodeCase{"code_page_936", kShouJiGbk + "\r\nab", kShouJiUtf8 + "\r\nab"},
        DecodeCase{"ascii_only", "a b\r\n", "a b\r\n"},
        DecodeCase{"ansi_ends_at_nul", std::string("a\0b", 3), "a"},
        // 手 U+624B, 机 U+673A, CR LF, a.
        DecodeCase{"utf16", Hex("FF FE 4B 62 3A 67 0D 00 0A 00 61 00"), kShouJiUtf8 + "\r\na"},
        // Thai U+0E01 and U+1F600 (a surrogate pair), which code page 936 lacks, stay as they are.
        DecodeCase{"utf16_every_character_kept", Hex("FF FE 01 0E 3D D8 00 DE 2D 4E"),
                   "\xE0\xB8\x81\xF0\x9F\x98\x80中"},
        DecodeCase{"utf16_lone_surrogate", Hex("FF FE 00 D8 61 00 00 DC"), "?a?"},
        DecodeCase{"utf16_only_mark", Hex("FF FE"), ""},
        DecodeCase{"utf16_half_unit_dropped", Hex("FF FE 61 00 62"), "a"},
        DecodeCase{"utf16_ends_at_nul_unit", Hex("FF FE 61 00 00 00 62 00"), "a"},
        // Read as code page 936, which defines no such pair.
        DecodeCase{"utf16_big_endian_taken_as_code_page_936", Hex("FE FF 00 61"), "?"},
        DecodeCase{"utf8_with_mark", Hex("EF BB BF") + kShouJiUtf8 + "\nx", kShouJiUtf8 + "\nx"},
        DecodeCase{"utf8_mark_only_ascii", Hex("EF BB BF") + "ab", "ab"},
        DecodeCase{"utf8_without_mark", kShouJiUtf8 + "\n", kShouJiUtf8 + "\n"},
        DecodeCase{"utf8_char_gbk_lacks_kept", "\xE0\xB8\x81" + kShouJiUtf8,
                   "\xE0\xB8\x81" + kShouJiUtf8},
        // 茅台 and 皮鞋 in code page 936 are also well-formed UTF-8 ("é" and combining marks).
        DecodeCase{"ansi_that_is_valid_utf8", Hex("C3 A9 CC A8 0D 0A C6 A4 D0 AC"),
                   "茅台\r\n皮鞋"},
        // The mark wins: the same bytes after it are UTF-8 ("é" and a combining ogonek).
        DecodeCase{"utf8_mark_wins", Hex("EF BB BF C3 A9 CC A8"), Hex("C3 A9 CC A8")},
        DecodeCase{"utf8_mark_then_malformed", Hex("EF BB BF 61 FF 62"), "a?b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadTextFileTest, GivesNothingForWhatCannotBeReadAndSaysWhy) {
    TempFolder tmp;
    std::string reason = "stale";
    EXPECT_EQ(ReadTextFileUtf8(tmp.Write("关键词/列表.txt", kShouJiGbk), &reason), kShouJiUtf8);
    EXPECT_EQ(reason, "");
    EXPECT_EQ(ReadTextFileUtf8(tmp.File("missing.txt"), &reason), "");
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_EQ(ReadTextFileUtf8(tmp.Path(), &reason), "");  // a folder
    EXPECT_EQ(reason, "不是普通文件");
    EXPECT_EQ(ReadTextFileUtf8(tmp.Write("empty.txt", ""), &reason), "");
    EXPECT_EQ(reason, "");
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
        SplitCase{"utf8_kept", "한국어\n\xF0\x9F\x98\x80\r\n", {"한국어", "\xF0\x9F\x98\x80"}}),
    [](const auto& info) { return std::string(info.param.name); });

class KeywordFileTest : public ::testing::TestWithParam<SplitCase> {};

// A keyword file is decoded before it is split: in code page 936 an LF or CR that is the second
// byte of a double-byte character ends nothing (the pair, which it defines not, is one "?").
TEST_P(KeywordFileTest, SplitsTheDecodedText) {
    TempFolder tmp;
    FileReadFailure failure;
    const PackedTextList list = LoadKeywordFile(Gbk(tmp.Write("k.txt", GetParam().text)), &failure);
    EXPECT_FALSE(failure.Failed());
    std::vector<std::string> got;
    for (int i = 0; i < list.GetSize(); ++i) got.emplace_back(list[i]);
    EXPECT_EQ(got, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeywordFileTest,
    ::testing::Values(SplitCase{"lf_inside_character", Hex("81 0A") + "x", {"?x"}},
                      SplitCase{"cr_inside_character", Hex("81 0D") + "\nx", {"?", "x"}},
                      SplitCase{"code_page_936", kShouJiGbk + "\r\nx", {kShouJiUtf8, "x"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
