/*
 * Tests the text form of a progress file and how its saved index becomes a resume position.
 * ComposeProgressText writes a fixed header, the keyword file path, the index, a shard line only
 * for a real shard, and a line saying the index counts the cleaned list, each ended by CRLF.
 * ParseProgressText refuses text whose exact header is not the first line or that lacks an ended,
 * non-empty path line, and fills defaults for everything else. ResumeIndex takes the parsed
 * content and the length of the cleaned list and maps the index to a position in it, or to -1 to
 * discard the file.
 */
#include "io/progress_format.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Must be the very first line, in this letter case and ended by CRLF; the parse cases below refuse
// any other start.
const std::string kHeader = "[VivoZurevirProgress]\r\n";

// Composed text always ends with this line, and a file without it is taken as written before lists
// were cleaned.
const std::string kCleaned = "KeywordsCleaned=1\r\n";

TEST(ProgressFormatTest, ComposesCrLfLinesThatSayTheIndexCountsCleanedKeywords) {
    // The path is written byte for byte, backslashes included.
    EXPECT_EQ(ComposeProgressText("D:\\Lists\\Shops.txt", 12).str(),
              kHeader + "KeywordFilePath=D:\\Lists\\Shops.txt\r\nKeyIndex=12\r\n" + kCleaned);
}

// A real shard is written as index/count after the index line, while 0/1 counts as the whole list
// and gets no line.
TEST(ProgressFormatTest, AShardAddsAFourthLine) {
    EXPECT_EQ(ComposeProgressText("/k.txt", 7, KeywordShard{1, 3}).str(),
              kHeader + "KeywordFilePath=/k.txt\r\nKeyIndex=7\r\nShard=1/3\r\n" + kCleaned);
    // The whole list has no shard line.
    EXPECT_EQ(ComposeProgressText("/k.txt", 7, KeywordShard{0, 1}).str(),
              kHeader + "KeywordFilePath=/k.txt\r\nKeyIndex=7\r\n" + kCleaned);
}

// Cases whose lines follow a path that itself spells keywordscleaned=1, so a match anywhere but at
// a line's start would show up as a wrong result.
struct CleanedLineCase {
    const char* name;
    std::string lines;  // after the path and index lines
    bool cleaned;
};

class CleanedLineTest : public ::testing::TestWithParam<CleanedLineCase> {};

TEST_P(CleanedLineTest, OnlyALineOfValueOneSaysCleaned) {
    const std::optional<ProgressFileContent> got = ParseProgressText(
        kHeader + "KeywordFilePath=/keywordscleaned=1\r\nKeyIndex=4\r\n" + GetParam().lines);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->keywordsCleaned, GetParam().cleaned);
    EXPECT_EQ(got->keyIndex, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CleanedLineTest,
    ::testing::Values(
        // A path holding the key's letters says nothing: the key counts at a line's start only.
        CleanedLineCase{"written_before_cleaning", "", false},
        CleanedLineCase{"as_written", kCleaned, true},
        CleanedLineCase{"after_a_shard", "Shard=1/4\r\n" + kCleaned, true},
        CleanedLineCase{"any_letter_case", "KEYWORDSCLEANED=1\r\n", true},
        CleanedLineCase{"other_value", "KeywordsCleaned=0\r\n", false},
        CleanedLineCase{"unended_line_is_missing", "KeywordsCleaned=1", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ResumeCase {
    const char* name;
    int keyIndex;
    KeywordShard shard;
    bool cleaned;
    // In these cases -1 means the saved line lies beyond the uncleaned list, and 10, the cleaned
    // count, means no line from it on was kept.
    int uncleanedMapped;  // for a file written before cleaning
    int expected;         // -1: discarded
};

class ResumeIndexTest : public ::testing::TestWithParam<ResumeCase> {};

// A cleaned list of 10 keywords.
TEST_P(ResumeIndexTest, GoesOnAtOrBeforeTheFirstKeywordNotFinished) {
    const ResumeCase& c = GetParam();
    // Fields in order: path, saved index, shard, and whether the index counts the cleaned list; 10
    // below is the cleaned list's length.
    ProgressFileContent progress{"/k.txt", c.keyIndex, c.shard, c.cleaned};
    EXPECT_EQ(ResumeIndex(progress, 10, c.uncleanedMapped), c.expected);
}

// A cleaned index is kept only inside 0..9 and, as these cases show for shard 1/3, only on that
// shard's positions 1, 4 and 7, so 7 stays and 6 is discarded. An old file mapped to 10 kept
// nothing after its line and goes on at the last keyword, 9. The old shard file at 13 lost no line
// but lies past the end, so it falls back to 7, the shard's last position. Shard 12/20 has no
// position below 10 at all, so it gets -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResumeIndexTest,
    ::testing::Values(ResumeCase{"cleaned_as_saved", 4, {}, true, -1, 4},
                      ResumeCase{"cleaned_last", 9, {}, true, -1, 9},
                      ResumeCase{"cleaned_past_the_end", 10, {}, true, -1, -1},
                      ResumeCase{"cleaned_negative", -1, {}, true, -1, -1},
                      ResumeCase{"cleaned_shard", 7, {1, 3}, true, -1, 7},
                      ResumeCase{"cleaned_other_shards_index", 6, {1, 3}, true, -1, -1},
                      // Written before cleaning: by line.
                      ResumeCase{"old_mapped_by_line", 14, {}, false, 8, 8},
                      ResumeCase{"old_every_line_after_left_out", 14, {}, false, 10, 9},
                      ResumeCase{"old_beyond_its_list", 14, {}, false, -1, -1},
                      ResumeCase{"old_negative", -1, {}, false, -1, -1},
                      // A shard keeps its index when no line before it was left out...
                      ResumeCase{"old_shard_nothing_left_out_before", 7, {1, 3}, false, 7, 7},
                      // ...else its keywords were dealt anew, and it starts at its first.
                      ResumeCase{"old_shard_lines_left_out_before", 7, {1, 3}, false, 5, 1},
                      ResumeCase{"old_shard_kept_but_past_the_end", 13, {1, 3}, false, 13, 7},
                      ResumeCase{"old_shard_first_beyond_the_list", 12, {12, 20}, false, 3, -1},
                      ResumeCase{"old_other_shards_index", 6, {1, 3}, false, 6, -1}),
    [](const auto& info) { return std::string(info.param.name); });

struct ShardLineCase {
    const char* name;
    std::string lines;                  // after the path and index lines
    std::optional<KeywordShard> shard;  // nothing: the file is malformed
};

class ShardLineTest : public ::testing::TestWithParam<ShardLineCase> {};

TEST_P(ShardLineTest, ReadsTheShardOrRefusesTheFile) {
    // The path holds "shard=2" so that a key read in the middle of a line would be caught.
    const std::string text =
        kHeader + "KeywordFilePath=/data/shard=2/k.txt\r\nKeyIndex=4\r\n" + GetParam().lines;
    const std::optional<ProgressFileContent> got = ParseProgressText(text);
    ASSERT_EQ(got.has_value(), GetParam().shard.has_value());
    if (!got) return;
    EXPECT_EQ(got->shard, *GetParam().shard);
    EXPECT_EQ(got->keywordFilePath.str(), "/data/shard=2/k.txt");
    EXPECT_EQ(got->keyIndex, 4);
}

// A missing or unended line means the whole list, 0/1, and the first line wins. A line must give
// index/count in digits with the index below the count, so 4/4, an empty value or words make the
// whole file invalid.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShardLineTest,
    ::testing::Values(
        // A path holding the key's letters names no shard: the key counts at a line's start only.
        ShardLineCase{"no_line", "", KeywordShard{0, 1}},
        ShardLineCase{"as_written", "Shard=1/4\r\n", KeywordShard{1, 4}},
        ShardLineCase{"any_letter_case", "SHARD=3/4\r\n", KeywordShard{3, 4}},
        ShardLineCase{"whole_list_written_out", "Shard=0/1\r\n", KeywordShard{0, 1}},
        ShardLineCase{"first_occurrence", "Shard=1/4\r\nShard=2/4\r\n", KeywordShard{1, 4}},
        ShardLineCase{"unended_line_is_missing", "Shard=1/4", KeywordShard{0, 1}},
        ShardLineCase{"index_not_below_count", "Shard=4/4\r\n", std::nullopt},
        ShardLineCase{"no_shard", "Shard=\r\n", std::nullopt},
        ShardLineCase{"words", "Shard=one of four\r\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct ParseCase {
    const char* name;
    std::string text;
    // Nothing here means ParseProgressText refuses the text.
    std::optional<std::pair<std::string, int>> expected;  // path and index
};

class ParseProgressTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseProgressTest, ReadsPathAndIndex) {
    std::optional<ProgressFileContent> got = ParseProgressText(GetParam().text);
    ASSERT_EQ(got.has_value(), GetParam().expected.has_value());
    if (!got) return;
    EXPECT_EQ(got->keywordFilePath.str(), GetParam().expected->first);
    EXPECT_EQ(got->keyIndex, GetParam().expected->second);
}

using P = std::pair<std::string, int>;

// The index skips leading blanks, takes an optional sign and reads up to the first non-digit, so "
// \t+7x" gives 7. A missing, unended or digitless index line gives 0, and a number beyond int
// saturates at INT_MAX or INT_MIN. A NUL byte ends the text, so later lines are never seen. Keys
// match in any letter case and any order, and the first occurrence wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseProgressTest,
    ::testing::Values(
        // The path keeps its letter case: a case-sensitive file system needs it.
        ParseCase{"as_written",
                  kHeader + "KeywordFilePath=/data/Lists/Shops.txt\r\nKeyIndex=12\r\n",
                  P{"/data/Lists/Shops.txt", 12}},
        ParseCase{"capital_keys", kHeader + "KEYWORDFILEPATH=/a\r\nKEYINDEX=3\r\n", P{"/a", 3}},
        ParseCase{"any_order_and_extra_lines",
                  kHeader + "x=1\r\nKeyIndex=4\r\nKeywordFilePath=/a\r\nmore\r\n", P{"/a", 4}},
        ParseCase{"first_occurrence", kHeader + "KeywordFilePath=/a\r\nKeywordFilePath=/b\r\n",
                  P{"/a", 0}},
        ParseCase{"no_index_line", kHeader + "KeywordFilePath=/a\r\n", P{"/a", 0}},
        ParseCase{"index_without_digits", kHeader + "KeywordFilePath=/a\r\nKeyIndex=abc\r\n",
                  P{"/a", 0}},
        ParseCase{"index_line_unended", kHeader + "KeywordFilePath=/a\r\nKeyIndex=7", P{"/a", 0}},
        ParseCase{"negative", kHeader + "KeywordFilePath=/a\r\nKeyIndex=-1\r\n", P{"/a", -1}},
        ParseCase{"blanks_sign_and_tail", kHeader + "KeywordFilePath=/a\r\nKeyIndex= \t+7x\r\n",
                  P{"/a", 7}},
        ParseCase{"too_large_saturates", kHeader + "KeywordFilePath=/a\r\nKeyIndex=4294967296\r\n",
                  P{"/a", INT_MAX}},
        ParseCase{"too_small_saturates",
                  kHeader + "KeywordFilePath=/a\r\nKeyIndex=-99999999999999999999\r\n",
                  P{"/a", INT_MIN}},
        ParseCase{"nul_ends_the_text",
                  kHeader + "KeywordFilePath=/a\r\n" + std::string(1, '\0') + "KeyIndex=5\r\n",
                  P{"/a", 0}},
        ParseCase{"lower_case_header", "[vivozurevirprogress]\r\nKeywordFilePath=/a\r\n",
                  std::nullopt},
        ParseCase{"byte_order_mark", "\xEF\xBB\xBF" + kHeader + "KeywordFilePath=/a\r\n",
                  std::nullopt},
        ParseCase{"header_not_first", "\r\n" + kHeader + "KeywordFilePath=/a\r\n", std::nullopt},
        ParseCase{"header_without_crlf", "[VivoZurevirProgress]\nKeywordFilePath=/a\r\n",
                  std::nullopt},
        ParseCase{"empty_path", kHeader + "KeywordFilePath=\r\nKeyIndex=1\r\n", std::nullopt},
        ParseCase{"path_unended", kHeader + "KeyIndex=1\r\nKeywordFilePath=/a", std::nullopt},
        ParseCase{"header_only", kHeader, std::nullopt}, ParseCase{"empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
