#include "io/output_naming.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "io/output_writer.h"
#include "io/run_output.h"
#include "platform/app_paths.h"
#include "platform/clock.h"
#include "platform/scripted_modal_host.h"
#include "shell/collect_dlg.h"
#include "shell/message_map.h"
#include "support/dialog_options.h"
#include "support/gbk_literals.h"
#include "support/temp_folder.h"
#include "text/code_page.h"

namespace {

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

struct ExtensionCase {
    const char* name;
    std::string path;
    bool text;
    std::string expected;
};

class UpdateOutputExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(UpdateOutputExtensionTest, FollowsTheChosenFormat) {
    const ExtensionCase& c = GetParam();
    CCollectDlg dlg;
    dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, c.path);
    // A click on either format button, set or not, brings the extension in line.
    ClickControl(dlg, c.text ? IDC_RADIO_TXT : IDC_RADIO_CSV);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_OUTPUTPATH).str(), c.expected);
    ClickControl(dlg, c.text ? IDC_RADIO_TXT : IDC_RADIO_CSV);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_OUTPUTPATH).str(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateOutputExtensionTest,
    ::testing::Values(
        ExtensionCase{"to_csv", "D:\\tools\\#firstkeyword#_2024-05-01.txt", false,
                      "D:\\tools\\#firstkeyword#_2024-05-01.csv"},
        ExtensionCase{"back_to_txt", "D:\\tools\\#firstkeyword#_2024-05-01.csv", true,
                      "D:\\tools\\#firstkeyword#_2024-05-01.txt"},
        ExtensionCase{"linux_path", "/home/me/#firstkeyword#_2024-05-01.txt", false,
                      "/home/me/#firstkeyword#_2024-05-01.csv"},
        ExtensionCase{"no_dot", "/home/me/result", false, "/home/me/result"},
        // A dot of a folder name is not the file's extension.
        ExtensionCase{"dot_in_folder_only", "/home/me/my.dir/result", false,
                      "/home/me/my.dir/result"},
        // "\" is an ordinary character of a file name here, no separator.
        ExtensionCase{"backslash_is_no_separator", "D:\\my.dir\\result", false, "D:\\my.csv"},
        ExtensionCase{"backslash_after_the_dot", "/home/me/a.b\\c", false, "/home/me/a.csv"},
        ExtensionCase{"last_dot_counts", "/a.b/c.d.txt", false, "/a.b/c.d.csv"},
        // 0x5C as the second byte of a character is no folder separator.
        ExtensionCase{"trail_byte_5c", "x.y" + Hex("81 5C") + "z", false, "x.csv"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DefaultOutputFolderTest, UsesTheHomeFolderWhenTheProgramsFolderIsNotWritable) {
    TempFolder tmp;
    tmp.Write("file", "x");
    const CString writable = Gbk(tmp.Path() + "/");
    const CString blocked = Gbk(tmp.File("file/bin/"));  // a file where a folder should be
    EXPECT_EQ(DefaultOutputFolder(writable, "/home/me/"), writable);
    EXPECT_EQ(DefaultOutputFolder(blocked, "/home/me/"), "/home/me/");
    // A home folder that code page 936 cannot name is no better.
    EXPECT_EQ(DefaultOutputFolder(blocked, "/home/\xE0\xB8\x81/"), blocked);
    EXPECT_EQ(DefaultOutputFolder(blocked, ""), blocked);
}

TEST(DefaultOutputFolderTest, InitialisationShowsFolderPlaceholderAndDate) {
    SetClockForTesting([] { return std::time_t{1714564800}; });  // 1 May 2024, 12:00 UTC
    TempFolder tmp;
    CCollectDlg dlg(WithSettingsFile(tmp.File("Setting.ini")));
    dlg.OnInitDialog();
    SetClockForTesting(nullptr);
    // The tests' folder is writable, so the default lies beside the executable.
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_OUTPUTPATH).str(),
              ExecutableDir() + "#firstkeyword#_2024-05-01.txt");
}

// The file a run's output goes to: the first keyword made safe for a file name, in the folder the
// template names.
struct KeywordCase {
    const char* name;
    std::string keyword;   // code page 936, as the dialog's list shows it
    std::string fileName;  // UTF-8, as the file system shows it
};

class FirstKeywordTest : public ::testing::TestWithParam<KeywordCase> {};

TEST_P(FirstKeywordTest, NamesAFileInTheChosenFolder) {
    TempFolder tmp;
    RunOutput output;
    ASSERT_TRUE(output.Open(tmp.File("#firstkeyword#_2024-05-01.txt"),
                            Utf8(CString(GetParam().keyword)), true));
    EXPECT_EQ(output.Path(), tmp.File(GetParam().fileName));
    EXPECT_TRUE(tmp.Exists(GetParam().fileName));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstKeywordTest,
    ::testing::Values(
        KeywordCase{"chinese", Gbk("手机").str(), "手机_2024-05-01.txt"},
        KeywordCase{"parent_folder", "../x", ".._x_2024-05-01.txt"},
        KeywordCase{"dot", ".", "__2024-05-01.txt"},
        KeywordCase{"dot_dot", "..", "__2024-05-01.txt"},
        KeywordCase{"separators", "a/b\\c", "a_b_c_2024-05-01.txt"},
        KeywordCase{"control_characters", "a\tb\rc\x7F", "a_b_c__2024-05-01.txt"},
        KeywordCase{"spaces_kept", " a b ", " a b _2024-05-01.txt"},
        // 淺 is 0x9C 0x5C in code page 936: its second byte is no backslash.
        KeywordCase{"trail_byte_5c", Gbk("淺").str(), "淺_2024-05-01.txt"},
        // A file name holds 255 bytes: a long keyword is cut, never a reason to refuse Start.
        KeywordCase{"long_keyword_cut", std::string(300, 'k'),
                    std::string(100, 'k') + "_2024-05-01.txt"},
        KeywordCase{"cut_between_characters", "a" + Repeat(Gbk("手").str(), 100),
                    "a" + Repeat("手", 49) + "_2024-05-01.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// A keyword in a script code page 936 lacks names its file as it is; a character beyond the basic
// plane counts as much as three bytes of code page 936 toward the cut.
TEST(FirstKeywordUtf8Test, KeepsEveryScriptAndCutsBetweenCharacters) {
    EXPECT_EQ(SafeFileNamePart("한국어"), "한국어");
    EXPECT_EQ(SafeFileNamePart("\xF0\x9F\x98\x80/x"), "\xF0\x9F\x98\x80_x");
    EXPECT_EQ(SafeFileNamePart(Repeat("\xF0\x9F\x98\x80", 40)), Repeat("\xF0\x9F\x98\x80", 33));
}

// Start's reading of the output controls; the run it starts (with no engine, so that it ends at
// once) opens the file.
class PrepareRunOutputTest : public ::testing::Test {
protected:
    PrepareRunOutputTest() {
        dlg.Surface().SetModalHost(&host);
        ClickToState(dlg, IDC_CHK_SAVETOFILE, true);
        ClickToState(dlg, IDC_CHK_BAIDU, false);
        ClickControl(dlg, IDC_RADIO_TXT);
        dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, Gbk(tmp.File("#firstkeyword#_2024-05-01.txt")));
    }

    void SetFirstKeyword(const std::string& keyword) { dlg.SetKeywords({keyword, "second"}); }

    StartOutcome Start() {
        const StartOutcome outcome = dlg.StartRun();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!dlg.IsRunOver() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(dlg.IsRunOver());
        return outcome;
    }

    TempFolder tmp;
    ScriptedModalHost host;
    CCollectDlg dlg;
};

TEST_F(PrepareRunOutputTest, NoFileWhenSavingIsNotTicked) {
    SetFirstKeyword("k");
    ASSERT_EQ(Start(), StartOutcome::Started);
    EXPECT_EQ(dlg.m_outputPath, Gbk(tmp.File("k_2024-05-01.txt")));
    ClickControl(dlg, IDC_RADIO_CSV);
    ClickToState(dlg, IDC_CHK_SAVETOFILE, false);
    ASSERT_EQ(Start(), StartOutcome::Started);
    EXPECT_TRUE(dlg.m_outputPath.IsEmpty());
    EXPECT_TRUE(dlg.m_saveAsText);  // the format of the last run with a file is kept
    EXPECT_FALSE(tmp.Exists("k_2024-05-01.csv"));
}

// The field keeps the placeholder; its tip names the file the run really writes to.
TEST_F(PrepareRunOutputTest, TheFieldsTipNamesTheRunsFile) {
    dlg.OnInitDialog();
    ClickToState(dlg, IDC_CHK_BAIDU, false);
    dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, Gbk(tmp.File("#firstkeyword#_2024-05-01.txt")));
    EXPECT_EQ(dlg.Surface().GetTip(IDC_EDIT_OUTPUTPATH),
              Gbk("开始时，#firstkeyword# 换成第一个关键字"));
    SetFirstKeyword("手机");
    ASSERT_EQ(Start(), StartOutcome::Started);
    EXPECT_EQ(dlg.Surface().GetTip(IDC_EDIT_OUTPUTPATH),
              Gbk("本次运行的结果文件：" + tmp.File("手机_2024-05-01.txt")));
    EXPECT_TRUE(dlg.m_saveAsText);
    // The field keeps the placeholder for the next run.
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_OUTPUTPATH),
              Gbk(tmp.File("#firstkeyword#_2024-05-01.txt")));
    ClickToState(dlg, IDC_CHK_SAVETOFILE, false);
    ASSERT_EQ(Start(), StartOutcome::Started);
    EXPECT_EQ(dlg.Surface().GetTip(IDC_EDIT_OUTPUTPATH),
              Gbk("开始时，#firstkeyword# 换成第一个关键字"));
}

struct BlockedOutputCase {
    const char* name;
    void (*prepare)(const TempFolder& tmp);
    const char* pathTemplate;
    const char* reason;
};

class BlockedOutputTest : public PrepareRunOutputTest,
                          public ::testing::WithParamInterface<BlockedOutputCase> {};

TEST_P(BlockedOutputTest, RefusesItWithTheReasonAndChangesNothing) {
    SetFirstKeyword("k");
    ASSERT_EQ(Start(), StartOutcome::Started);
    GetParam().prepare(tmp);
    const CString blocked = Gbk(tmp.File(GetParam().pathTemplate));
    ClickControl(dlg, IDC_RADIO_CSV);
    dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, blocked);
    const int runsBefore = dlg.RunsEnded();
    EXPECT_EQ(Start(), StartOutcome::OutputNotOpened);
    ASSERT_EQ(host.Messages().size(), 1u);
    std::string named = GetParam().pathTemplate;
    named.replace(named.find("#firstkeyword#"), 14, "k");
    EXPECT_EQ(host.Messages()[0],
              Gbk("无法打开结果文件：" + tmp.File(named) + "（" + GetParam().reason + "）"));
    EXPECT_EQ(dlg.m_outputPath, Gbk(tmp.File("k_2024-05-01.txt")));
    EXPECT_EQ(dlg.Surface().GetTip(IDC_EDIT_OUTPUTPATH),
              Gbk("本次运行的结果文件：" + tmp.File("k_2024-05-01.txt")));
    EXPECT_TRUE(dlg.m_saveAsText);
    EXPECT_EQ(dlg.RunsEnded(), runsBefore);  // no run began
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockedOutputTest,
    ::testing::Values(
        BlockedOutputCase{"file_for_a_folder", [](const TempFolder& t) { t.Write("file", "x"); },
                          "file/#firstkeyword#.csv", "不是目录"},
        BlockedOutputCase{"missing_folder", [](const TempFolder&) {}, "none/#firstkeyword#.csv",
                          "没有那个文件或目录"},
        BlockedOutputCase{"a_folder", [](const TempFolder& t) { t.Write("k.csv/keep", ""); },
                          "#firstkeyword#.csv", "是一个目录"},
        BlockedOutputCase{"named_pipe", [](const TempFolder& t) { t.MakeFifo("k.csv"); },
                          "#firstkeyword#.csv", "不是普通文件"}),
    [](const auto& info) { return std::string(info.param.name); });

// A path typed with characters code page 936 lacks holds "?" in their place: no file is made
// under that name, as the file chooser makes none.
TEST_F(PrepareRunOutputTest, RefusesATypedPathCodePage936CannotHold) {
    SetFirstKeyword("k");
    const CString typed = Gbk(tmp.File("#firstkeyword#_\xF0\x9F\x98\x80.txt"));  // U+1F600
    dlg.Surface().SetUserText(IDC_EDIT_OUTPUTPATH, typed, false);
    ClickControl(dlg, IDC_RADIO_CSV);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_OUTPUTPATH), typed);  // left for the user to mend

    EXPECT_EQ(Start(), StartOutcome::OutputNotOpened);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0], Gbk("无法使用该路径，其中有GBK编码无法表示的字符：") + typed);
    EXPECT_FALSE(tmp.Exists("k_?.txt"));
    EXPECT_EQ(dlg.RunsEnded(), 0);

    // Once the text is mended (or set by the program) it is a path like any other.
    dlg.Surface().SetUserText(IDC_EDIT_OUTPUTPATH, Gbk(tmp.File("#firstkeyword#_ok.csv")), true);
    EXPECT_EQ(Start(), StartOutcome::Started);
    EXPECT_EQ(dlg.m_outputPath, Gbk(tmp.File("k_ok.csv")));
}

}  // namespace
