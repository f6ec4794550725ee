#include "io/text_file.h"

#include <gtest/gtest.h>

#include <set>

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
        DecodeCase{"utf16_big_endian_mark", Hex("FE FF 62 4B 67 3A 00 0D 00 0A 00 61"),
                   kShouJiUtf8 + "\r\na"},
        // Without a mark, UTF-16 shows by the NUL bytes of its ASCII characters and line ends,
        // at odd offsets in little-endian text and at even ones in big-endian text.
        DecodeCase{"utf16le_without_mark", Hex("4B 62 3A 67 0D 00 0A 00 61 00"),
                   kShouJiUtf8 + "\r\na"},
        DecodeCase{"utf16be_without_mark", Hex("62 4B 67 3A 00 0D 00 0A 00 61"),
                   kShouJiUtf8 + "\r\na"},
        // 一 U+4E00 has a zero low byte: a few such NUL bytes do not turn the decision.
        DecodeCase{"utf16le_with_a_zero_low_byte", Hex("00 4E 0D 00 0A 00 61 00 62 00"),
                   "一\r\nab"},
        // A file cut short by a crash and filled with zeros is still read as the text before.
        DecodeCase{"zero_filled_tail_is_no_utf16", "ab\r\nc" + std::string(7, '\0'), "ab\r\nc"},
        // One stray NUL in a long text is no sign of UTF-16.
        DecodeCase{"stray_nul_is_no_utf16", std::string(100, 'a') + '\0' + std::string(99, 'b'),
                   std::string(100, 'a')},
        // NUL bytes at both parities alike.
        DecodeCase{"mixed_nuls_are_no_utf16", std::string("a\0b\0\0c\0\0d", 10), "a"},
        DecodeCase{"utf8_with_mark", Hex("EF BB BF") + kShouJiUtf8 + "\nx", kShouJiUtf8 + "\nx"},
        DecodeCase{"utf8_mark_only_ascii", Hex("EF BB BF") + "ab", "ab"},
        DecodeCase{"utf8_without_mark", kShouJiUtf8 + "\n", kShouJiUtf8 + "\n"},
        DecodeCase{"utf8_char_gbk_lacks_kept", "\xE0\xB8\x81" + kShouJiUtf8,
                   "\xE0\xB8\x81" + kShouJiUtf8},
        // 茅台 and 皮鞋 in code page 936 are also well-formed UTF-8 ("é" and combining marks).
        DecodeCase{"ansi_that_is_valid_utf8", Hex("C3 A9 CC A8 0D 0A C6 A4 D0 AC"), "茅台\r\n皮鞋"},
        // The mark wins: the same bytes after it are UTF-8 ("é" and a combining ogonek).
        DecodeCase{"utf8_mark_wins", Hex("EF BB BF C3 A9 CC A8"), Hex("C3 A9 CC A8")},
        DecodeCase{"utf8_mark_then_malformed", Hex("EF BB BF 61 FF 62"), "a?b"},
        // NUL bytes at one parity after a UTF-8 mark: still UTF-8, read up to the first NUL.
        DecodeCase{"utf8_mark_wins_over_nuls", Hex("EF BB BF") + std::string("a\0b\0c\0\nd", 8),
                   "a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadTextFileTest, GivesNothingForWhatCannotBeReadAndSaysWhy) {
    TempFolder tmp;
    std::string reason = "stale";
    EXPECT_EQ(ReadTextFileUtf8(tmp.Write("关键词/列表.txt", kShouJiGbk), &reason), kShouJiUtf8);
    EXPECT_EQ(reason, "");
    EXPECT_EQ(ReadTextFileUtf8(tmp.File("missing.txt"), &reason), "");
    EXPECT_EQ(reason, "没有那个文件或目录");
    EXPECT_EQ(ReadTextFileUtf8(tmp.Path(), &reason), "");  // a folder
    EXPECT_EQ(reason, "不是普通文件");
    EXPECT_EQ(ReadTextFileUtf8(tmp.Write("empty.txt", ""), &reason), "");
    EXPECT_EQ(reason, "");
}

struct CleanCase {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
    int emptyLines;
    int repeats;
};

std::vector<std::string> Texts(const PackedTextList& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetSize(); ++i) texts.emplace_back(list[i]);
    return texts;
}

class CleanKeywordsTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanKeywordsTest, CutsTrimsAndLeavesOutEmptyLinesAndRepeats) {
    const KeywordFile file = CleanKeywords(GetParam().text);
    EXPECT_EQ(Texts(file.keywords), GetParam().expected);
    EXPECT_EQ(file.emptyLines, GetParam().emptyLines);
    EXPECT_EQ(file.repeats, GetParam().repeats);
    EXPECT_EQ(file.positionOfUncleaned, -1);  // not asked for
}

const std::string kFullWidthSpace = "\xE3\x80\x80";  // U+3000
const std::string kAh = "啊";

INSTANTIATE_TEST_SUITE_P(
    Cases, CleanKeywordsTest,
    ::testing::Values(
        CleanCase{"crlf_blank_line", "a\r\n\r\nb\r\n", {"a", "b"}, 1, 0},
        CleanCase{"lf_only", "a\nb\n\nc", {"a", "b", "c"}, 1, 0},
        CleanCase{"mixed_line_ends", "a\r\nb\nc", {"a", "b", "c"}, 0, 0},
        CleanCase{"last_line_without_end", "a\r\nb", {"a", "b"}, 0, 0},
        CleanCase{"empty", "", {}, 0, 0}, CleanCase{"only_line_ends", "\r\n\n\r\n", {}, 3, 0},
        CleanCase{"spaces_trimmed", " x \r\n \t \r\n\tx y\t", {"x", "x y"}, 1, 0},
        CleanCase{"full_width_spaces_trimmed",
                  kFullWidthSpace + kAh + kFullWidthSpace + "\r\n" + kFullWidthSpace + " ",
                  {kAh},
                  1,
                  0},
        // 〠 U+3020 ends in the bytes 80 80 as the full-width space does: no space to trim.
        CleanCase{"space_bytes_inside_a_character",
                  "a\xE3\x80\xA0\r\n\xE3\x80\x80\xE3\x80\xA0",
                  {"a\xE3\x80\xA0", "\xE3\x80\xA0"},
                  0,
                  0},
        CleanCase{"lone_cr_inside_stays", "a\rb\r\n", {"a\rb"}, 0, 0},
        CleanCase{"cr_before_crlf_trimmed", "a\r\r\n", {"a"}, 0, 0},
        // Repeats are equal bytes once trimmed; the first stays where it was.
        CleanCase{"repeats_after_the_first", "b\r\na\r\n b\r\nA\r\nb\r\na", {"b", "a", "A"}, 0, 3},
        CleanCase{
            "utf8_kept", "한국어\n\xF0\x9F\x98\x80\r\n", {"한국어", "\xF0\x9F\x98\x80"}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct FileCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> expected;
};

class KeywordFileTest : public ::testing::TestWithParam<FileCase> {};

// A keyword file is decoded before it is cut and cleaned: in code page 936 an LF or CR that is the
// second byte of a double-byte character ends nothing (the pair, which it defines not, is one
// "?"), and the full-width space A1 A1 is trimmed, but not the A1 that ends 啊 (B0 A1).
TEST_P(KeywordFileTest, CleansTheDecodedText) {
    TempFolder tmp;
    FileReadFailure failure;
    const KeywordFile file = LoadKeywordFile(Gbk(tmp.Write("k.txt", GetParam().bytes)), &failure);
    EXPECT_FALSE(failure.Failed());
    EXPECT_EQ(Texts(file.keywords), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeywordFileTest,
    ::testing::Values(FileCase{"lf_inside_character", Hex("81 0A") + "x", {"?x"}},
                      FileCase{"cr_inside_character", Hex("81 0D") + "\nx", {"?", "x"}},
                      FileCase{"code_page_936", kShouJiGbk + "\r\nx", {kShouJiUtf8, "x"}},
                      FileCase{"full_width_spaces_trimmed",
                               Hex("A1 A1 B0 A1 A1 A1") + "\r\n" + Hex("A1 A1") + " " + "\r\n" +
                                   Hex("B0 A1"),
                               {"啊"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Many keywords, half of them seen before, through a table that grows many times: every keyword
// is kept once, in the order of its first line.
TEST(CleanKeywordsBulkTest, KeepsTheFirstOfEveryKeywordInOrder) {
    std::string text;
    std::vector<std::string> expected;
    std::set<std::string> seen;
    uint32_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1103515245 + 12345;
        const std::string word = "k" + std::to_string(state % 100000);
        text += word + "\r\n";
        if (seen.insert(word).second) expected.push_back(word);
    }
    const KeywordFile file = CleanKeywords(text);
    EXPECT_EQ(Texts(file.keywords), expected);
    EXPECT_EQ(file.repeats, 200000 - static_cast<int>(expected.size()));
}

// A line of millions of spaces after a character is trimmed in one walk over it: looking
// backwards from the end for every space would take hours.
TEST(CleanKeywordsBulkTest, ALineOfMillionsOfSpacesIsTrimmedInOneWalk) {
    std::string text = kAh;
    for (int i = 0; i < (4 << 20); ++i) text += kFullWidthSpace;
    EXPECT_EQ(Texts(CleanKeywords(text + "\r\nb").keywords), (std::vector<std::string>{kAh, "b"}));
}

struct UncleanedCase {
    int uncleaned;  // a position in the list as it was read before it was cleaned
    int expected;
};

class UncleanedPositionTest : public ::testing::TestWithParam<UncleanedCase> {};

// Before cleaning the list was "a", " a ", "   ", "b", "a", "c", "b": every line not empty.
// Cleaned it is "a", "b", "c".
TEST_P(UncleanedPositionTest, MapsToTheFirstKeywordKeptAtOrAfterItsLine) {
    const std::string text = "a\r\n\r\n a \r\n   \r\nb\r\na\r\nc\r\nb\r\n";
    const KeywordFile file = CleanKeywords(text, GetParam().uncleaned);
    EXPECT_EQ(Texts(file.keywords), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(file.positionOfUncleaned, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UncleanedPositionTest,
                         ::testing::Values(UncleanedCase{0, 0}, UncleanedCase{1, 1},
                                           UncleanedCase{2, 1}, UncleanedCase{3, 1},
                                           UncleanedCase{4, 2}, UncleanedCase{5, 2},
                                           // every line after it was left out
                                           UncleanedCase{6, 3},
                                           // no such keyword in the old list
                                           UncleanedCase{7, -1}, UncleanedCase{-1, -1}));

}  // namespace
