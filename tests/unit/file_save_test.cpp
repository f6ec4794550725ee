// Saves of Setting.ini and progress files where the folder or the file says no. Each body runs as
// an ordinary user: root may write anything, and CI runs as root.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/file_system.h"
#include "shell/collect_dlg.h"
#include "shell/settings.h"
#include "support/dialog_options.h"
#include "support/ordinary_user.h"
#include "support/temp_folder.h"
#include "text/code_page.h"

namespace {

constexpr const char* kCannotDrop =
    "cannot run as an ordinary user (no permission to drop to nobody)";
const std::string kOldProgress =
    "[VivoZurevirProgress]\r\nKeywordFilePath=/old.txt\r\nKeyIndex=3\r\n";
const std::string kOldSettings = "[Velmora]\r\nThreadCount=5\r\n";

struct FileState {
    std::string content;
    ino_t inode = 0;
    mode_t mode = 0;
    bool operator==(const FileState&) const = default;
};

FileState StateOf(const std::string& path) {
    FileState state;
    std::string content;
    struct stat st {};
    if (ReadWholeFile(path, &content) && stat(path.c_str(), &st) == 0)
        state = {content, st.st_ino, st.st_mode & 07777};
    return state;
}

// Everything a body compares comes back as one text of what differed.
std::string Expect(bool ok, const std::string& what) {
    return ok ? "" : what + "; ";
}

class FileSaveTest : public ::testing::Test {
protected:
    void SetUp() override { GiveToOrdinaryUser(tmp.Path(), 0755); }

    // A folder the ordinary user may (`open`) or may not create files in, holding a file of
    // theirs with the given mode.
    std::string FileIn(bool open, const std::string& name, const std::string& content,
                       mode_t mode) {
        const std::string folder = open ? "open" : "closed";
        const std::string path = tmp.Write(folder + "/" + name, content);
        if (open) GiveToOrdinaryUser(tmp.File(folder), 0755);
        if (!open) chmod(tmp.File(folder).c_str(), 0555);
        GiveToOrdinaryUser(path, mode);
        return path;
    }

    TempFolder tmp;
};

// The file the user made read-only stays as it was: never renamed over, whatever saves it.
TEST_F(FileSaveTest, AReadOnlyTargetIsRefusedAndKept) {
    const std::string progress = FileIn(true, "run.progress", kOldProgress, 0444);
    const std::string settings = FileIn(true, "Setting.ini", kOldSettings, 0444);
    const FileState progressBefore = StateOf(progress);
    const FileState settingsBefore = StateOf(settings);
    const auto problems = RunAsOrdinaryUser([&] {
        CCollectDlg dlg(WithSettingsFile(settings));
        dlg.m_keywordFilePath = "/new.txt";
        std::string found;
        found += Expect(!WriteFileAtomically(progress, "new"), "the plain write went through");
        found += Expect(SaveProblem(progress) == SystemErrorText(EACCES), "no reason given");
        found += Expect(dlg.SaveProgressTo(Gbk(progress)) == SaveProgressOutcome::CannotWrite,
                        "the progress save went through");
        found += Expect(dlg.Surface().GetPane(0) == Gbk("进度保存失败!"), "no failure shown");
        dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "9");
        PersistSettings(dlg, true);
        return found;
    });
    if (!problems) GTEST_SKIP() << kCannotDrop;
    EXPECT_EQ(*problems, "");
    EXPECT_EQ(StateOf(progress), progressBefore);
    EXPECT_EQ(StateOf(settings), settingsBefore);
}

// A folder the user may not create files in holds a file they may write: it is rewritten where
// it is, since no temporary can be made beside it.
TEST_F(FileSaveTest, AWritableFileInAClosedFolderIsWrittenInPlace) {
    const std::string progress = FileIn(false, "run.progress", kOldProgress, 0640);
    const std::string settings = FileIn(false, "Setting.ini", kOldSettings + "; kept\r\n", 0600);
    const FileState before = StateOf(progress);
    const auto problems = RunAsOrdinaryUser([&] {
        CCollectDlg dlg(WithSettingsFile(settings));
        dlg.m_keywordFilePath = "/new.txt";
        std::string found;
        found += Expect(dlg.SaveProgressTo(Gbk(progress)) == SaveProgressOutcome::Saved,
                        "the progress file was not saved");
        found += Expect(dlg.Surface().GetPane(0) == Gbk("进度保存完成! ") + Gbk(progress),
                        "no success shown");
        dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "9");
        PersistSettings(dlg, true);
        return found;
    });
    if (!problems) GTEST_SKIP() << kCannotDrop;
    EXPECT_EQ(*problems, "");
    const FileState after = StateOf(progress);
    EXPECT_EQ(
        after.content,
        "[VivoZurevirProgress]\r\nKeywordFilePath=/new.txt\r\nKeyIndex=0\r\nKeywordsCleaned=1\r\n");
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_EQ(after.mode, 0640u);
    const std::string savedSettings = StateOf(settings).content;
    EXPECT_TRUE(savedSettings.starts_with("[Velmora]\r\nThreadCount=9\r\n")) << savedSettings;
    EXPECT_NE(savedSettings.find("; kept\r\n"), std::string::npos) << savedSettings;
}

// Rewriting in place, the new content stops at the file-size limit half-way: the old content,
// kept in memory, is written back.
TEST_F(FileSaveTest, AFailedWriteInPlaceGivesTheOldContentBack) {
    const std::string progress = FileIn(false, "run.progress", kOldProgress, 0644);
    const auto problems = RunAsOrdinaryUser([&] {
        struct rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        const struct rlimit small = {200, old.rlim_max};
        const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        const bool written = WriteFileAtomically(progress, std::string(5000, 'n'));
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
        return Expect(!written, "a torn write was reported as saved");
    });
    if (!problems) GTEST_SKIP() << kCannotDrop;
    EXPECT_EQ(*problems, "");
    EXPECT_EQ(StateOf(progress).content, kOldProgress);
}

struct LongNameCase {
    const char* name;
    std::string fileName;
};

class LongNameSaveTest : public ::testing::TestWithParam<LongNameCase> {};

// A name near the longest a folder takes leaves no room for the usual temporary name.
TEST_P(LongNameSaveTest, SavesAndLeavesNoTemporary) {
    TempFolder tmp;
    ASSERT_EQ(SaveProblem(tmp.File(GetParam().fileName)), "");
    ASSERT_TRUE(WriteFileAtomically(tmp.File(GetParam().fileName), "first"));
    ASSERT_TRUE(WriteFileAtomically(tmp.File(GetParam().fileName), "second"));
    EXPECT_EQ(tmp.Read(GetParam().fileName), "second");
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tmp.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongNameSaveTest,
    ::testing::Values(LongNameCase{"progress_246", std::string(237, 'a') + ".progress"},
                      LongNameCase{"progress_255", std::string(246, 'a') + ".progress"},
                      LongNameCase{"no_extension_255", std::string(255, 'p')},
                      LongNameCase{"chinese_252", std::string() +
                                                      [] {
                                                          std::string s;
                                                          for (int i = 0; i < 81; ++i) s += "进";
                                                          return s;
                                                      }() +
                                                      ".progress"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ProblemCase {
    const char* name;
    std::string path;  // inside the test's folder, which holds the file "file" and the folder "dir"
    std::string reason;
};

class SaveProblemTest : public ::testing::TestWithParam<ProblemCase> {};

// What stands in the way is found before anything is written, and the write then fails alike.
TEST_P(SaveProblemTest, NamesTheReasonAndTheWriteFails) {
    TempFolder tmp;
    tmp.Write("file", "x");
    tmp.Write("dir/keep", "");
    EXPECT_EQ(SaveProblem(tmp.File(GetParam().path)), GetParam().reason);
    EXPECT_FALSE(WriteFileAtomically(tmp.File(GetParam().path), "data"));
    EXPECT_EQ(tmp.Read("file"), "x");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveProblemTest,
    ::testing::Values(
        ProblemCase{"missing_folder", "none/run.progress", SystemErrorText(ENOENT)},
        ProblemCase{"file_for_a_folder", "file/run.progress", SystemErrorText(ENOTDIR)},
        ProblemCase{"name_too_long", std::string(256, 'a'), SystemErrorText(ENAMETOOLONG)},
        ProblemCase{"folder_for_the_file", "dir", "不是普通文件"},
        ProblemCase{"no_name", "dir/", SystemErrorText(EISDIR)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
