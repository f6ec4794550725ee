// The window over the dialog's files: the settings loaded at start and saved on close, the
// keyword import and the progress refusal through the modal hooks, the output format's
// extension.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "gui/file_dialog.h"
#include "gui/message_box.h"
#include "gui_fixture.h"
#include "text/code_page.h"

namespace {

// Both helpers look a control up by its dialog id through WindowTest's Widget. Checked goes
// through QAbstractButton, so it reads check boxes and radio buttons alike.
class SettingsWindowTest : public WindowTest {
protected:
    bool Checked(int id) const { return Widget<QAbstractButton>(id)->isChecked(); }
    QString LineText(int id) const { return Widget<QLineEdit>(id)->text(); }
};

// No settings file is written before Open, so every value below is the window's built-in default.
// The output path ends in .txt because the text radio button is the default format.
TEST_F(SettingsWindowTest, FirstStartWithoutSettingsShowsTheDefaults) {
    Open();
    EXPECT_EQ(LineText(IDC_EDIT_THREADCOUNT), QStringLiteral("100"));
    EXPECT_EQ(LineText(IDC_EDIT_MAXPAGE), QStringLiteral("8"));
    EXPECT_TRUE(Widget<QPlainTextEdit>(IDC_EDIT_ADDITIONWORD)->toPlainText().isEmpty());
    EXPECT_TRUE(Checked(IDC_RADIO_ONLYLIST));
    EXPECT_FALSE(Checked(IDC_RADIO_NEXTLEVEL));
    EXPECT_TRUE(Checked(IDC_RADIO_TXT));
    EXPECT_FALSE(Checked(IDC_RADIO_CSV));
    EXPECT_TRUE(Checked(IDC_CHK_BAIDU));
    EXPECT_FALSE(Checked(IDC_CHK_GOOGLEHK));
    EXPECT_TRUE(Checked(IDC_CHK_SAVETOFILE));
    EXPECT_TRUE(LineText(IDC_EDIT_OUTPUTPATH).endsWith(QStringLiteral(".txt")));
    EXPECT_TRUE(LineText(IDC_EDIT_OUTPUTPATH).contains(QStringLiteral("#firstkeyword#_")));
    // The first status pane shows the not-started text before any run.
    EXPECT_EQ(Pane(0), QStringLiteral("未开始"));
}

TEST_F(SettingsWindowTest, StoredSettingsAreShownAsStored) {
    // Values are stored as written and shown without checking them: the non-numeric ThreadCount
    // "abc" appears as is and does not fall back to 100. The #newline# marker in AdditionWord is
    // turned into a line break, so the stored line shows as the two lines "批发" and "retail".
    WriteLines(SettingsPath(),
               {"[Velmora]", "ThreadCount=abc", "MaxPage=12", "AdditionWord=批发#newline#retail",
                "RadioGetOnlyList=1", "RadioGetNextLevel=1", "RadioSaveToTxt=0", "RadioSaveToCsv=1",
                "ChkSearchBaidu=0", "ChkSearchGoogleHK=1", "ChkSaveToFile=0"});
    Open();
    EXPECT_EQ(LineText(IDC_EDIT_THREADCOUNT), QStringLiteral("abc"));
    EXPECT_EQ(LineText(IDC_EDIT_MAXPAGE), QStringLiteral("12"));
    EXPECT_EQ(Widget<QPlainTextEdit>(IDC_EDIT_ADDITIONWORD)->toPlainText(),
              QStringLiteral("批发\nretail"));
    // Each radio button is set from its own key: both of one group may be set.
    EXPECT_TRUE(Checked(IDC_RADIO_ONLYLIST) && Checked(IDC_RADIO_NEXTLEVEL));
    EXPECT_FALSE(Checked(IDC_RADIO_TXT));
    EXPECT_TRUE(Checked(IDC_RADIO_CSV));
    EXPECT_FALSE(Checked(IDC_CHK_BAIDU));
    EXPECT_TRUE(Checked(IDC_CHK_GOOGLEHK));
    EXPECT_FALSE(Checked(IDC_CHK_SAVETOFILE));
    // The output controls follow the stored check box, the extension the stored format.
    for (int id : {IDC_EDIT_OUTPUTPATH, IDC_RADIO_TXT, IDC_RADIO_CSV})
        EXPECT_FALSE(window->Control(id)->isEnabled()) << id;
    EXPECT_TRUE(LineText(IDC_EDIT_OUTPUTPATH).endsWith(QStringLiteral(".csv")));
}

// Typing goes through focus, select-all and key clicks, as a user would, so the save on close must
// read the widgets' live state and not values set in code.
TEST_F(SettingsWindowTest, ClosingSavesWhatTheUserSetInTheWidgets) {
    OpenShown();
    auto* threads = Widget<QLineEdit>(IDC_EDIT_THREADCOUNT);
    threads->setFocus();
    threads->selectAll();
    QTest::keyClicks(threads, QStringLiteral("42"));
    auto* words = Widget<QPlainTextEdit>(IDC_EDIT_ADDITIONWORD);
    words->setFocus();
    QTest::keyClicks(words, QStringLiteral("a"));
    // Return in the plain-text edit inserts a line break, which the save writes back as #newline#
    // (see "AdditionWord=a#newline#b" below).
    QTest::keyClick(words, Qt::Key_Return);
    QTest::keyClicks(words, QStringLiteral("b"));
    QTest::mouseClick(Widget<QAbstractButton>(IDC_CHK_GOOGLEHK), Qt::LeftButton);
    // The saved RadioGetOnlyList=0 below shows that this click also clears the list-only button.
    QTest::mouseClick(Widget<QAbstractButton>(IDC_RADIO_NEXTLEVEL), Qt::LeftButton);
    // ReadSettings is still empty at this point, so the settings are written only by the close.
    EXPECT_TRUE(ReadSettings().empty()) << "nothing is saved before the window closes";

    EXPECT_TRUE(window->close());
    const std::string saved = ReadSettings();
    // Each line is searched together with its CRLF ending. A longer value such as
    // "ThreadCount=420" therefore would not match, and the file must use CRLF line endings.
    for (const char* line : {"[Velmora]", "ThreadCount=42", "AdditionWord=a#newline#b",
                             "RadioGetOnlyList=0", "RadioGetNextLevel=1", "ChkSearchGoogleHK=1"})
        EXPECT_NE(saved.find(std::string(line) + "\r\n"), std::string::npos) << line;

    // The next start shows them again.
    window.reset();
    dlg.reset();
    // The window and the dialog were both dropped, so the values checked below can only come from
    // the file written on close.
    Open();
    EXPECT_EQ(LineText(IDC_EDIT_THREADCOUNT), QStringLiteral("42"));
    EXPECT_EQ(Widget<QPlainTextEdit>(IDC_EDIT_ADDITIONWORD)->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_TRUE(Checked(IDC_RADIO_NEXTLEVEL));
    EXPECT_FALSE(Checked(IDC_RADIO_ONLYLIST));
}

// Only the extension of the output path changes when the format changes: .txt becomes .csv, and
// switching back gives .txt again.
TEST_F(SettingsWindowTest, FormatButtonsChangeTheOutputExtension) {
    OpenShown();
    ASSERT_TRUE(LineText(IDC_EDIT_OUTPUTPATH).endsWith(QStringLiteral(".txt")));
    QTest::mouseClick(Widget<QAbstractButton>(IDC_RADIO_CSV), Qt::LeftButton);
    EXPECT_TRUE(LineText(IDC_EDIT_OUTPUTPATH).endsWith(QStringLiteral(".csv")));
    QTest::mouseClick(Widget<QAbstractButton>(IDC_RADIO_TXT), Qt::LeftButton);
    EXPECT_TRUE(LineText(IDC_EDIT_OUTPUTPATH).endsWith(QStringLiteral(".txt")));
    // A path the user typed follows too.
    auto* path = Widget<QLineEdit>(IDC_EDIT_OUTPUTPATH);
    path->setFocus();
    path->selectAll();
    QTest::keyClicks(path, QStringLiteral("/tmp/out.dat"));
    QTest::mouseClick(Widget<QAbstractButton>(IDC_RADIO_CSV), Qt::LeftButton);
    // The typed "/tmp/out.dat" becomes "/tmp/out.csv". Whatever extension the path has is
    // replaced, not only the .txt one.
    EXPECT_EQ(LineText(IDC_EDIT_OUTPUTPATH), QStringLiteral("/tmp/out.csv"));
}

// SetNextFileName answers the file chooser in advance, so the click imports the prepared file and
// no real chooser opens.
TEST_F(SettingsWindowTest, ImportThroughTheFileDialogHook) {
    const std::string keywords = TempPath("关键字.txt");
    // These four lines give three keywords: "手机", "电脑" and "  x  ", which counts because it is not
    // blank. The empty line is ignored, which is the "忽略空行1个" in the message below, and no line
    // repeats, so the total label shows 3.
    WriteLines(keywords, {"手机", "", "电脑", "  x  "});
    OpenShown();
    gui::FileDialog::SetNextFileName(QString::fromStdString(keywords));
    QTest::mouseClick(Widget<QAbstractButton>(IDC_BTN_IMPORT), Qt::LeftButton);
    EXPECT_EQ(Pane(0), QStringLiteral("导入3关键字！（忽略空行1个，重复0个）"));
    EXPECT_EQ(Widget<QLabel>(IDC_STATIC_TOTAL)->text(), QStringLiteral("3"));
    // The recorded request shows that the import asked for an open chooser (save is false),
    // filtered to .txt files.
    const std::vector<FileChooserRequest> asked = gui::FileDialog::TakeAnsweredRequests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].save);
    EXPECT_EQ(Utf8(asked[0].filterDescription), "文本文件(*.txt)");

    // Cancelling changes nothing, not even the status bar.
    dlg->SetStatusText(0, "x");
    QTest::mouseClick(Widget<QAbstractButton>(IDC_BTN_IMPORT), Qt::LeftButton);
    EXPECT_EQ(Pane(0), QStringLiteral("x"));
    EXPECT_EQ(Widget<QLabel>(IDC_STATIC_TOTAL)->text(), QStringLiteral("3"));
}

// No keywords have been imported, so saving progress shows exactly one message and never opens a
// file chooser.
TEST_F(SettingsWindowTest, SavingProgressWithoutKeywordsIsRefusedWithAMessage) {
    OpenShown();
    QTest::mouseClick(Widget<QAbstractButton>(IDC_BTN_SAVEPROGRESS), Qt::LeftButton);
    EXPECT_EQ(gui::MessageBox::TakeAnsweredTexts(),
              QStringList{QStringLiteral("当前无进度可保存！")});
    EXPECT_TRUE(gui::FileDialog::TakeAnsweredRequests().empty());
}

// This test imports three keywords, saves progress to a file, then rewrites that file by hand and
// loads it back through the window.
TEST_F(SettingsWindowTest, ProgressRoundTripThroughTheWindow) {
    const std::string keywords = TempPath("words.txt");
    WriteLines(keywords, {"a", "b", "c"});
    const std::string progress = TempPath("进度.progress");
    OpenShown();
    gui::FileDialog::SetNextFileName(QString::fromStdString(keywords));
    QTest::mouseClick(Widget<QAbstractButton>(IDC_BTN_IMPORT), Qt::LeftButton);
    gui::FileDialog::SetNextFileName(QString::fromStdString(progress));
    QTest::mouseClick(Widget<QAbstractButton>(IDC_BTN_SAVEPROGRESS), Qt::LeftButton);
    EXPECT_EQ(Pane(0), QStringLiteral("进度保存完成! ") + QString::fromStdString(progress));

    // Because the file is rewritten with KeyIndex=1, the counts below come from these lines:
    // searched = KeyIndex + 1 = 2, remaining = 3 − 2 = 1, and the total of 3 comes from the
    // keyword file named in KeywordFilePath.
    WriteLines(progress, {"[VivoZurevirProgress]", "KeywordFilePath=" + keywords, "KeyIndex=1"});
    gui::FileDialog::SetNextFileName(QString::fromStdString(progress));
    QTest::mouseClick(Widget<QAbstractButton>(IDC_BTN_LOADPROGRESS), Qt::LeftButton);
    EXPECT_EQ(Widget<QLabel>(IDC_STATIC_SEARCHED)->text(), QStringLiteral("2"));
    EXPECT_EQ(Widget<QLabel>(IDC_STATIC_REMAINING)->text(), QStringLiteral("1"));
    EXPECT_EQ(Widget<QLabel>(IDC_STATIC_TOTAL)->text(), QStringLiteral("3"));
    EXPECT_EQ(Pane(0), QStringLiteral("进度恢复完成! ") + QString::fromStdString(progress));
    // Three chooser requests are recorded in click order. Request 0 is the import, request 1 is
    // the progress save (a save chooser with the .progress filter), and request 2 is the load (an
    // open chooser).
    const std::vector<FileChooserRequest> asked = gui::FileDialog::TakeAnsweredRequests();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_TRUE(asked[1].save);
    EXPECT_FALSE(asked[2].save);
    EXPECT_EQ(Utf8(asked[1].filterDescription), "采集进度文件(*.progress)");
}

}  // namespace
