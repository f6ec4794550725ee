#include "io/progress_format.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

const std::string kHeader = "[VivoZurevirProgress]\r\n";

TEST(ProgressFormatTest, ComposesThreeCrLfLines) {
    EXPECT_EQ(ComposeProgressText("D:\\Lists\\Shops.txt", 12).str(),
              kHeader + "KeywordFilePath=D:\\Lists\\Shops.txt\r\nKeyIndex=12\r\n");
}

struct ParseCase {
    const char* name;
    std::string text;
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
