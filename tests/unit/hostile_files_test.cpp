// Files no user means to hand the program, but some will: huge keyword files, a settings file far
// beyond its read buffers or full of noise. Each is read whole, with the result the rules give,
// and nothing else is lost. The files are made at test time in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "io/output_naming.h"
#include "platform/file_system.h"
#include "shell/headless_dialog.h"
#include "shell/settings.h"
#include "support/dialog_options.h"
#include "support/gbk_literals.h"
#include "support/generated_pages.h"
#include "support/loopback_server.h"
#include "support/proxy_env.h"
#include "support/surface_recorder.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

std::string Repeat(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

class HostileFilesTest : public ::testing::Test {
protected:
    HostileFilesTest() { dlg.Surface().SetModalHost(&host); }

    void Import(const std::string& fsPath) {
        host.QueueFileAnswer(fsPath);
        dlg.OnImportKeywords();
    }
    std::string Pane(int pane) const { return dlg.m_statusBar.GetPaneText(pane).str(); }

    TempFolder tmp;
    ScriptedModalHost host;
    CCollectDlg dlg{WithSettingsFile(tmp.File("Setting.ini"))};
};

TEST_F(HostileFilesTest, KeywordFileOfAMillionLinesIsImportedAndRestoredWhole) {
    constexpr int kLines = 1000000;
    std::string text;
    text.reserve(kLines * 12u);
    for (int i = 0; i < kLines; ++i) text += "kw" + std::to_string(i) + "\r\n";
    const std::string path = tmp.Write("million.txt", text);
    Import(path);
    ASSERT_EQ(dlg.KeywordCount(), kLines);
    EXPECT_EQ(dlg.Keyword(0), "kw0");
    EXPECT_EQ(dlg.Keyword(kLines - 1), "kw999999");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_TOTAL), "1000000");
    EXPECT_EQ(Pane(0), Gbk("导入1000000关键字！").str());

    // The restore reads the same file through the same reader, and its last keyword counts.
    tmp.Write("million.progress",
              "[VivoZurevirProgress]\r\nKeywordFilePath=" + path + "\r\nKeyIndex=999999\r\n");
    host.QueueFileAnswer(tmp.File("million.progress"));
    dlg.OnLoadProgress();
    EXPECT_EQ(Pane(0), Gbk("进度恢复完成! ").str() + tmp.File("million.progress"));
    EXPECT_EQ(dlg.m_keywordIndex, 999999);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_REMAINING), "0");
}

TEST_F(HostileFilesTest, KeywordFileOfOneFiftyMegabyteLineIsOneKeyword) {
    const std::string path = tmp.Write("one-line.txt", std::string(50u << 20, 'k'));
    Import(path);
    ASSERT_EQ(dlg.KeywordCount(), 1);
    EXPECT_EQ(dlg.Keyword(0).view().size(), 50u << 20);
    EXPECT_EQ(Pane(0), Gbk("导入1关键字！").str());
}

// Far over the 10240-byte read buffer: the value is cut there, between characters, and the keys
// on either side of it still count.
TEST_F(HostileFilesTest, AdditionWordFarOverTheReadBufferIsCutAndTheOtherKeysStay) {
    const std::string word = Gbk("词").str() + "#newline#";  // 11 bytes
    tmp.Write("Setting.ini", "[Velmora]\r\nThreadCount=7\r\nAdditionWord=" +
                                 Repeat(word, (16u << 20) / word.size()) +
                                 "\r\nChkSearchGoogleHK=1\r\n");
    PersistSettings(dlg, false);
    // 10239 bytes are 930 whole pieces and the first 9 bytes of the next one.
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_ADDITIONWORD).str(),
              Repeat(Gbk("词").str() + "\r\n", 930) + Gbk("词").str() + "#newlin");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_THREADCOUNT), "7");
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHK_GOOGLEHK), 1);
}

// Noise holds no section of ours: every option loads its default, and a save keeps the noise and
// adds the options after it, so that they read back.
TEST_F(HostileFilesTest, SettingsFileOfRandomBytesGivesTheDefaultsAndStillSaves) {
    const std::string noise = RandomBytes(1u << 20, 7);
    tmp.Write("Setting.ini", noise);
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "1");
    PersistSettings(dlg, false);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_THREADCOUNT), "100");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_ADDITIONWORD), "");
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHK_BAIDU), 1);
    EXPECT_EQ(dlg.Options().hosts.Get(kEngineBaidu), "www.baidu.com");

    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "12");
    dlg.CheckDlgButton(IDC_CHK_GOOGLEHK, 1);
    PersistSettings(dlg, true);
    EXPECT_TRUE(tmp.Read("Setting.ini").starts_with(noise));
    CCollectDlg next(WithSettingsFile(dlg.Options().settingsFile));
    PersistSettings(next, false);
    EXPECT_EQ(next.GetDlgItemText(IDC_EDIT_THREADCOUNT), "12");
    EXPECT_EQ(next.IsDlgButtonChecked(IDC_CHK_GOOGLEHK), 1);
}

// Files that are not regular files of a sensible size, handed to every reader of the dialog.
// Opened as they come, a pipe blocks the window for good and /dev/zero fills the memory; here each
// is the case of a file that cannot be opened, with its own texts, and nothing else changes.
struct SpecialFile {
    const char* name;
    std::string (*make)(const TempFolder& tmp);
    const char* reason;
};

class SpecialInputFileTest : public HostileFilesTest,
                             public ::testing::WithParamInterface<SpecialFile> {
protected:
    void SetUp() override { special = GetParam().make(tmp); }
    std::string special;
};

TEST_P(SpecialInputFileTest, ImportCountsItAsAnEmptyFileAndTellsWhy) {
    Import(tmp.Write("good.txt", "a\r\nb\r\n"));
    EXPECT_EQ(dlg.ImportKeywordsFrom(CString(special)), ImportOutcome::CannotRead);
    EXPECT_EQ(dlg.KeywordCount(), 0);
    EXPECT_EQ(dlg.m_keywordFilePath.str(), special);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_TOTAL), "0");
    EXPECT_EQ(Pane(0), Gbk("导入0关键字！").str());
    EXPECT_EQ(dlg.LastReadFailure().path.str(), special);
    EXPECT_EQ(dlg.LastReadFailure().reason, GetParam().reason);
    EXPECT_EQ(dlg.ImportKeywordsFrom(CString(tmp.Write("good.txt", "a\r\n"))),
              ImportOutcome::Imported);
    EXPECT_FALSE(dlg.LastReadFailure().Failed());
}

TEST_P(SpecialInputFileTest, RestoreRefusesItAsProgressFileAndAsTheKeywordFileNamed) {
    Import(tmp.Write("good.txt", "a\r\nb\r\n"));
    EXPECT_EQ(dlg.RestoreProgressFrom(CString(special)), RestoreOutcome::CannotRead);
    EXPECT_EQ(Pane(0), Gbk("进度读取失败!").str());
    EXPECT_EQ(dlg.LastReadFailure().path.str(), special);
    EXPECT_EQ(dlg.LastReadFailure().reason, GetParam().reason);

    const std::string progress =
        tmp.Write("run.progress",
                  "[VivoZurevirProgress]\r\nKeywordFilePath=" + special + "\r\nKeyIndex=0\r\n");
    EXPECT_EQ(dlg.RestoreProgressFrom(CString(progress)), RestoreOutcome::KeywordsUnreadable);
    EXPECT_EQ(Pane(0), Gbk("该进度文件被丢弃!").str());
    EXPECT_EQ(dlg.LastReadFailure().path.str(), special);
    EXPECT_EQ(dlg.LastReadFailure().reason, GetParam().reason);
    EXPECT_EQ(dlg.KeywordCount(), 2);
    EXPECT_EQ(dlg.m_keywordFilePath.str(), tmp.File("good.txt"));
}

TEST_P(SpecialInputFileTest, SettingsFileGivesTheDefaultsAndIsNeverReplaced) {
    CCollectDlg other(WithSettingsFile(special));
    struct stat before {};
    ASSERT_EQ(stat(special.c_str(), &before), 0);
    other.SetDlgItemText(IDC_EDIT_THREADCOUNT, "1");
    PersistSettings(other, false);
    EXPECT_EQ(other.GetDlgItemText(IDC_EDIT_THREADCOUNT), "100");
    other.SetDlgItemText(IDC_EDIT_THREADCOUNT, "7");
    PersistSettings(other, true);
    struct stat after {};
    ASSERT_EQ(stat(special.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialInputFileTest,
    ::testing::Values(
        SpecialFile{"named_pipe", [](const TempFolder& t) { return t.MakeFifo("pipe"); },
                    "不是普通文件"},
        SpecialFile{"endless_device", [](const TempFolder&) { return std::string("/dev/zero"); },
                    "不是普通文件"},
        SpecialFile{"size_zero_file_with_bytes",
                    [](const TempFolder&) { return std::string("/proc/self/status"); },
                    "不是普通文件"},
        SpecialFile{
            "over_a_gibibyte",
            [](const TempFolder& t) { return t.MakeSparse("huge.txt", kMaxReadFileBytes + 1); },
            "超过1GiB"}),
    [](const auto& info) { return std::string(info.param.name); });

// A run whose only keyword is megabytes long: the file name takes its first 100 bytes, the search
// URLs are far too long to be sent, and the panes show the beginning of the job and the URL.
class HostileKeywordThreadTest : public ::testing::Test {
protected:
    CollectOptions ServerOptions() {
        server.Start();
        CollectOptions options = HeadlessDialog::WithoutSettingsFile();
        options.requestProfile = RequestProfile::kClassic;  // plain HTTP to the loopback server
        options.hosts.Set(kEngineBaidu, CString("127.0.0.1:" + std::to_string(server.port())));
        return options;
    }
    void Import(const std::string& fsPath) {
        host.QueueFileAnswer(fsPath);
        dlg.OnImportKeywords();
    }
    std::string Pane(int pane) const { return dlg.m_statusBar.GetPaneText(pane).str(); }

    ScopedProxyEnv env;  // straight to loopback, before any thread starts
    TempFolder tmp;
    LoopbackServer server{AnswerWith(HttpAnswer(200, "", "x@y.example.com"))};
    SurfaceRecorder recorder;
    HeadlessDialog headless{ServerOptions(), &recorder};
    CCollectDlg& dlg = headless.dlg;
    ScriptedModalHost& host = headless.host;
};

TEST_F(HostileKeywordThreadTest, RunOverAKeywordOfMegabytesSendsNothingAndEnds) {
    Import(tmp.Write("one-line.txt", std::string(4u << 20, 'k')));
    dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, Gbk(tmp.File("#firstkeyword#_out.txt")));
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "4");

    dlg.OnStart();
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_TRUE(tmp.Exists(std::string(kMaxFileNameKeywordBytes, 'k') + "_out.txt"));
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!dlg.IsRunOver() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(dlg.IsRunOver());

    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_SEARCHED), "1");
    EXPECT_EQ(Pane(0), Gbk("已停止!").str());
    const std::vector<std::string> jobs = recorder.PaneLog(2);
    ASSERT_FALSE(jobs.empty());
    EXPECT_EQ(jobs.front(),
              Gbk("百度").str() + "-" + std::string(ControlSurface::kMaxPaneBytes - 5, 'k'));
    for (int pane = 0; pane < ControlSurface::kPaneCount; ++pane)
        for (const std::string& text : recorder.PaneLog(pane))
            EXPECT_LE(text.size(), ControlSurface::kMaxPaneBytes) << "pane " << pane;
    dlg.OnClose();
}

}  // namespace
