// The dialog's file choosers: each kind of file opens where the last one of its kind was chosen,
// and the "..." button beside the output path chooses the output file.
#include <gtest/gtest.h>

#include "io/file_chooser.h"
#include "platform/scripted_modal_host.h"
#include "shell/collect_dlg.h"
#include "shell/message_map.h"
#include "support/temp_folder.h"
#include "text/code_page.h"

namespace {

class FileChoosersTest : public ::testing::Test {
protected:
    FileChoosersTest() { dlg.Surface().SetModalHost(&host); }

    // Answers the next chooser with `fsPath` (nothing: Cancel) and clicks the control.
    FileChooserRequest Click(int controlId, std::optional<std::string> fsPath) {
        host.QueueFileAnswer(std::move(fsPath));
        ClickControl(dlg, controlId);
        EXPECT_FALSE(host.ChooserRequests().empty());
        return host.ChooserRequests().empty() ? FileChooserRequest()
                                              : host.ChooserRequests().back();
    }

    TempFolder tmp;
    ScriptedModalHost host;
    CCollectDlg dlg;
};

struct KindCase {
    const char* name;
    int button;
    CString DesktopState::*folder;
    const char* file;  // chosen in a folder of its own
};

class FolderPerKindTest : public FileChoosersTest,
                          public ::testing::WithParamInterface<KindCase> {};

// The first chooser of a kind opens where the platform likes; each later one opens in the folder
// of the last file chosen, and a cancelled chooser forgets nothing.
TEST_P(FolderPerKindTest, OpensInTheFolderLastUsedForItsKind) {
    const KindCase& c = GetParam();
    // Saving progress needs a keyword file first, imported from elsewhere.
    dlg.ImportKeywordsFrom(Gbk(tmp.Write("elsewhere/k.txt", "a\r\n")));
    const std::string first = tmp.Write(std::string("甲/") + c.file, "a\r\n");
    const std::string second = tmp.Write(std::string("乙/") + c.file, "a\r\n");

    EXPECT_EQ(Click(c.button, first).initialFolder, "");
    EXPECT_EQ(dlg.m_desktop.*c.folder, Gbk(tmp.File("甲")));
    EXPECT_EQ(Click(c.button, std::nullopt).initialFolder, tmp.File("甲"));
    EXPECT_EQ(dlg.m_desktop.*c.folder, Gbk(tmp.File("甲")));
    EXPECT_EQ(Click(c.button, second).initialFolder, tmp.File("甲"));
    EXPECT_EQ(Click(c.button, std::nullopt).initialFolder, tmp.File("乙"));
    // The other kinds keep their own folders.
    for (CString DesktopState::*other :
         {&DesktopState::keywordFolder, &DesktopState::progressFolder})
        if (other != c.folder) {
            EXPECT_EQ(dlg.m_desktop.*other, "");
        }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FolderPerKindTest,
                         ::testing::Values(KindCase{"keywords", IDC_BTN_IMPORT,
                                                    &DesktopState::keywordFolder, "k.txt"},
                                           KindCase{"save_progress", IDC_BTN_SAVEPROGRESS,
                                                    &DesktopState::progressFolder, "run.progress"},
                                           KindCase{"restore_progress", IDC_BTN_LOADPROGRESS,
                                                    &DesktopState::progressFolder, "run.progress"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileChoosersTest, OutputChooserFollowsTheFormatAndNeverWarnsOfAnExistingFile) {
    dlg.OnInitDialog();
    dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, Gbk(tmp.File("结果/#firstkeyword#_x.txt")));
    FileChooserRequest r = Click(IDC_BTN_BROWSEOUTPUT, std::nullopt);
    EXPECT_TRUE(r.save);
    EXPECT_FALSE(r.confirmOverwrite) << "the file is appended to, never replaced";
    EXPECT_EQ(r.filterDescription, Gbk("文本文件(*.txt)"));
    EXPECT_EQ(r.pattern, "*.txt");
    EXPECT_EQ(r.defaultExtension, "txt");
    // Until an output file has been chosen, the chooser opens where the field points.
    EXPECT_EQ(r.initialFolder, tmp.File("结果"));
    EXPECT_EQ(r.initialName, "#firstkeyword#_x.txt");

    ClickControl(dlg, IDC_RADIO_CSV);
    r = Click(IDC_BTN_BROWSEOUTPUT, std::nullopt);
    EXPECT_EQ(r.filterDescription, Gbk("CSV文件(*.csv)"));
    EXPECT_EQ(r.pattern, "*.csv");
    EXPECT_EQ(r.defaultExtension, "csv");
    EXPECT_EQ(r.initialName, "#firstkeyword#_x.csv");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_OUTPUTPATH), Gbk(tmp.File("结果/#firstkeyword#_x.csv")))
        << "a cancelled chooser leaves the path";
}

TEST_F(FileChoosersTest, TheChosenOutputFileBecomesThePath) {
    dlg.OnInitDialog();
    dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, Gbk(tmp.File("a/out.txt")));
    Click(IDC_BTN_BROWSEOUTPUT, tmp.File("乙/名单"));
    // The chooser adds the format's extension to a name typed without one.
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_OUTPUTPATH), Gbk(tmp.File("乙/名单.txt")));
    EXPECT_EQ(dlg.m_desktop.outputFolder, Gbk(tmp.File("乙")));
    dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, Gbk(tmp.File("a/out.txt")));
    EXPECT_EQ(Click(IDC_BTN_BROWSEOUTPUT, std::nullopt).initialFolder, tmp.File("乙"))
        << "once one was chosen, its folder wins over the field's";
}

TEST_F(FileChoosersTest, TheOutputButtonFollowsTheSaveToFileBox) {
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.Surface().IsEnabled(IDC_BTN_BROWSEOUTPUT));
    ClickToState(dlg, IDC_CHK_SAVETOFILE, false);
    EXPECT_FALSE(dlg.Surface().IsEnabled(IDC_BTN_BROWSEOUTPUT));
    ClickControl(dlg, IDC_BTN_BROWSEOUTPUT);
    EXPECT_TRUE(host.ChooserRequests().empty()) << "a disabled button takes no click";
    ClickToState(dlg, IDC_CHK_SAVETOFILE, true);
    EXPECT_TRUE(dlg.Surface().IsEnabled(IDC_BTN_BROWSEOUTPUT));
}

TEST(PathPartsTest, FolderAndFileName) {
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {{"/home/u/a.txt", "/home/u", "a.txt"},
                 {"/a.txt", "/", "a.txt"},
                 {"a.txt", "", "a.txt"},
                 {"/home/u/", "/home/u", ""},
                 {"dir\\name.txt", "", "dir\\name.txt"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
    }
    // 淺 ends with the byte of "\"; a trail byte never reads as "/" either way.
    EXPECT_EQ(FolderOf(Gbk("/目录/淺.txt")), Gbk("/目录"));
}

}  // namespace
