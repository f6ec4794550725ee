/*
 * Tests the profile helpers and their file wrappers. FindProfileValue looks up a key in a section
 * of INI text and returns no value when the key is absent. ProfileValueFromText bounds that lookup
 * by a buffer size and falls back to a default. SetProfileValue rewrites one line and leaves the
 * rest alone. ReadProfileValue and WriteProfileValue apply these to a file, and a write goes
 * through a temporary file that is renamed over the target, a step SetBeforeRenameHookForTesting
 * lets a test count or stop.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "support/gbk_literals.h"
#include "support/temp_folder.h"

namespace {

// The lambda at the end of the instantiation turns name into the gtest parameter name, so each
// name must be unique and hold only letters, digits and underscores.
struct FindCase {
    const char* name;
    std::string ini;
    std::optional<std::string> expected;  // value of Velmora/Key
};

class FindProfileValueTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindProfileValueTest, ReadsAsThePrivateProfileFunctionsDo) {
    EXPECT_EQ(FindProfileValue(GetParam().ini, "Velmora", "Key"), GetParam().expected);
}

// Names match in any letter case with blanks trimmed, and a value loses its outer blanks and then
// one matching pair of quotes. The first matching line wins, even across a repeated section.
// Comments, lines without "=", keys before any section and keys that only begin with the name are
// not found.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindProfileValueTest,
    ::testing::Values(
        FindCase{"plain", "[Velmora]\r\nKey=v\r\n", "v"},
        FindCase{"names_ignore_case", "[VELMORA]\r\nkEY=v\r\n", "v"},
        FindCase{"lf_only_and_no_final_break", "[Velmora]\nOther=1\nKey=v", "v"},
        FindCase{"spaces_around", "  [ Velmora ]  \r\n\t Key \t=  v w \t\r\n", "v w"},
        FindCase{"double_quotes", "[Velmora]\r\nKey=\" v \"\r\n", " v "},
        FindCase{"single_quotes", "[Velmora]\r\nKey='v'\r\n", "v"},
        FindCase{"unmatched_quote_kept", "[Velmora]\r\nKey=\"v\r\n", "\"v"},
        FindCase{"equals_in_value", "[Velmora]\r\nKey=a=b\r\n", "a=b"},
        FindCase{"empty_value", "[Velmora]\r\nKey=\r\n", ""},
        FindCase{"first_occurrence", "[Velmora]\r\nKey=1\r\nKey=2\r\n", "1"},
        FindCase{"in_repeated_section",
                 "[Velmora]\r\nA=1\r\n[X]\r\nKey=x\r\n[Velmora]\r\nKey=2\r\n", "2"},
        FindCase{"other_section", "[Other]\r\nKey=v\r\n", std::nullopt},
        FindCase{"before_any_section", "Key=v\r\n[Velmora]\r\n", std::nullopt},
        FindCase{"comment", "[Velmora]\r\n;Key=v\r\n", std::nullopt},
        FindCase{"line_without_equals", "[Velmora]\r\nKey\r\n", std::nullopt},
        FindCase{"prefix_is_not_the_key", "[Velmora]\r\nKeys=v\r\n", std::nullopt},
        FindCase{"empty_file", "", std::nullopt},
        // "]" as the second byte of a double-byte character does not close the section name.
        FindCase{"trail_byte_bracket", "[Velmora" + Hex("81 5D") + "]\r\nKey=v\r\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A limit of n bytes gives at most n - 1, keeping one byte as a terminator would, so limits 0 and
// 1 both give an empty string.
TEST(ProfileValueFromTextTest, ReadBufferNeverSplitsACharacter) {
    const std::string ascii(300, 'a');
    const std::string chinese = std::string(200, 'x') + Gbk("中文中文").str();  // 208 bytes
    const std::string ini = "[Velmora]\r\nA=" + ascii + "\r\nC=x" + chinese + "\r\n";
    EXPECT_EQ(ProfileValueFromText(ini, "Velmora", "A", "", 256).str(), ascii.substr(0, 255));
    EXPECT_EQ(ProfileValueFromText(ini, "Velmora", "A", "", 1).str(), "");
    EXPECT_EQ(ProfileValueFromText(ini, "Velmora", "A", "", 0).str(), "");
    // A limit that falls inside a double-byte character leaves the whole character out.
    const std::string withOffset = "x" + chinese;
    // The value of C is withOffset, 209 bytes: 201 single bytes, then four double-byte characters
    // at offsets 201, 203, 205 and 207. Limit 206 leaves room for 205 bytes, which end between two
    // characters, so all 205 are kept.
    EXPECT_EQ(ProfileValueFromText(ini, "Velmora", "C", "", 206).str(), withOffset.substr(0, 205));
    // Limit 205 leaves room for 204 bytes, which would cut the character at offset 203, so the
    // result drops to 203.
    EXPECT_EQ(ProfileValueFromText(ini, "Velmora", "C", "", 205).str(), withOffset.substr(0, 203));
    // The default obeys the same limit.
    EXPECT_EQ(ProfileValueFromText(ini, "Velmora", "None", CString(ascii), 11).str(),
              ascii.substr(0, 10));
}

struct SetCase {
    const char* name;
    std::string before;
    std::string key;
    std::string value;
    std::string after;
};

class SetProfileValueTest : public ::testing::TestWithParam<SetCase> {};

// Reading back through FindProfileValue checks that whatever quoting SetProfileValue chose yields
// the exact value again.
TEST_P(SetProfileValueTest, ChangesOneLineAndKeepsTheRest) {
    const SetCase& c = GetParam();
    const std::string after = SetProfileValue(c.before, "Velmora", c.key, c.value);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(FindProfileValue(after, "Velmora", c.key), c.value);
}

// An existing line is rewritten in place, with the key spelled as given and the file's own line
// breaks. A new key goes after the section's last key line, ahead of blank lines. A missing
// section is appended with CRLF, after a break is added to an unended last line. Only a value with
// outer blanks or its own outer quotes gets double quotes, since a read would strip those.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetProfileValueTest,
    ::testing::Values(
        SetCase{"new_file", "", "Key", "v", "[Velmora]\r\nKey=v\r\n"},
        SetCase{"in_place", "; note\n[velmora]\nA=1\nkey = old \nB=2\n", "Key", "new",
                "; note\n[velmora]\nA=1\nKey=new\nB=2\n"},
        SetCase{"added_after_last_key", "[Velmora]\r\nA=1\r\n\r\n[X]\r\nKey=x\r\n", "Key", "v",
                "[Velmora]\r\nA=1\r\nKey=v\r\n\r\n[X]\r\nKey=x\r\n"},
        SetCase{"new_section_after_unended_line", "[X]\r\nA=1", "Key", "v",
                "[X]\r\nA=1\r\n[Velmora]\r\nKey=v\r\n"},
        // A file cut between CR and LF: the line keeps its value, the CR its line break.
        SetCase{"added_after_line_cut_after_cr", "[Velmora]\r\nA=b\r", "Key", "v",
                "[Velmora]\r\nA=b\r\nKey=v\r\n"},
        SetCase{"padded_value_quoted", "", "Key", " a ", "[Velmora]\r\nKey=\" a \"\r\n"},
        SetCase{"quoted_value_quoted", "", "Key", "'x'", "[Velmora]\r\nKey=\"'x'\"\r\n"},
        SetCase{"inner_quotes_plain", "", "Key", "say \"hi\" now",
                "[Velmora]\r\nKey=say \"hi\" now\r\n"},
        SetCase{"empty_value", "[Velmora]\r\nKey=x\r\n", "Key", "", "[Velmora]\r\nKey=\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

class ProfileFileTest : public ::testing::Test {
protected:
    // The hook outlives the fixture, so it is cleared here, or a hook left by a failed test would
    // reach the next one.
    ~ProfileFileTest() override { SetBeforeRenameHookForTesting(nullptr); }
    TempFolder tmp;
};

TEST_F(ProfileFileTest, CreatesTheFileAndReadsBackWhatItWrote) {
    const std::string path = tmp.File("Setting.ini");
    EXPECT_EQ(ReadProfileValue("Velmora", "A", "dflt", 256, path), "dflt");
    ASSERT_TRUE(WriteProfileValue("Velmora", "A", Gbk("中文 "), path));
    ASSERT_TRUE(WriteProfileValue("Velmora", "B", "2", path));
    EXPECT_EQ(ReadProfileValue("velmora", "a", "", 256, path), Gbk("中文 "));
    // The value ends in a blank, so it is stored quoted, and B, written second, lands after A.
    EXPECT_EQ(tmp.Read("Setting.ini"), "[Velmora]\r\nA=\"" + Gbk("中文 ").str() + "\"\r\nB=2\r\n");
    int writes = 0;
    // The hook returns true, so a rename it sees still goes ahead; it only counts.
    SetBeforeRenameHookForTesting([&](const std::string&) { return ++writes, true; });
    EXPECT_TRUE(WriteProfileValue("Velmora", "B", "2", path));  // unchanged: no write at all
    EXPECT_EQ(writes, 0);
}

// A path below a regular file cannot be created, and a value holding CR or LF would add lines of
// its own, so each write returns false and none may leave Setting.ini behind.
TEST_F(ProfileFileTest, RefusesWhatWouldBreakTheFile) {
    tmp.Write("file", "x");
    EXPECT_FALSE(WriteProfileValue("Velmora", "A", "1", tmp.File("file/Setting.ini")));
    EXPECT_FALSE(WriteProfileValue("Velmora", "A", "1\r\nB=2", tmp.File("Setting.ini")));
    EXPECT_FALSE(WriteProfileValue("Velmora", "A", "1\n", tmp.File("Setting.ini")));
    EXPECT_FALSE(tmp.Exists("Setting.ini"));
    EXPECT_EQ(ReadProfileValue("Velmora", "A", "d", 256, tmp.File("file/Setting.ini")), "d");
}

TEST_F(ProfileFileTest, AWriteInterruptedBeforeTheRenameLeavesTheOldFile) {
    const std::string path = tmp.File("Setting.ini");
    ASSERT_TRUE(WriteProfileValue("Velmora", "A", "old", path));
    const std::string before = tmp.Read("Setting.ini");
    std::string leftover;
    // Returning false stops the write after the temporary file is ready but before it replaces the
    // target, and WriteProfileValue then reports failure.
    SetBeforeRenameHookForTesting([&](const std::string& temp) {
        leftover = temp;
        return false;  // the process "dies" here
    });
    EXPECT_FALSE(WriteProfileValue("Velmora", "A", "new", path));
    // Cleared before the next write, which would otherwise fail the same way.
    SetBeforeRenameHookForTesting(nullptr);
    EXPECT_EQ(tmp.Read("Setting.ini"), before);
    // The half-done temporary file is complete, just never renamed; a later write still works.
    ASSERT_FALSE(leftover.empty());
    ASSERT_TRUE(WriteProfileValue("Velmora", "A", "newer", path));
    EXPECT_EQ(ReadProfileValue("Velmora", "A", "", 256, path), "newer");
}

}  // namespace
