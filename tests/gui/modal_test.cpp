// Message boxes, file dialogs and the application object's start-up, through the test hooks.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

#include "gui/file_dialog.h"
#include "gui/message_box.h"
#include "gui/qt_modal_host.h"
#include "gui/translations.h"
#include "gui_fixture.h"
#include "platform/scripted_modal_host.h"
#include "shell/collect_app.h"
#include "text/code_page.h"

namespace {

FileChooserRequest Request(bool save, const char* description, const char* pattern,
                           const char* extension) {
    FileChooserRequest request;
    request.save = save;
    request.filterDescription = Gbk(description);
    request.pattern = pattern;
    request.defaultExtension = extension;
    return request;
}

// The catch-all filter is always listed second, after the request's own filter, in both the open
// and the save dialog checked below.
TEST(FileDialogTest, OpenAndSaveDialogsAreSetUpFromTheRequest) {
    const QString allFiles = QStringLiteral("所有文件 (*)");
    const auto open =
        gui::FileDialog::Make(nullptr, Request(false, "文本文件(*.txt)", "*.txt", "txt"));
    EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(open->nameFilters(), (QStringList{QStringLiteral("文本文件(*.txt)"), allFiles}));
    // The extension is added by the dialog's own check, only to a name missing as typed.
    EXPECT_EQ(open->defaultSuffix(), QString());
    // The widget-based dialog is required, since the tests below find its line edit, labels and
    // button box by their object names.
    EXPECT_TRUE(open->testOption(QFileDialog::DontUseNativeDialog));
    // No initialFolder was set, so the dialog starts in the home folder.
    EXPECT_EQ(open->directory().absolutePath(), QDir::homePath()) << "no folder asked for";

    FileChooserRequest saveRequest =
        Request(true, "采集进度文件(*.progress)", "*.progress", "progress");
    const auto save = gui::FileDialog::Make(nullptr, saveRequest);
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(save->fileMode(), QFileDialog::AnyFile);
    // Overwrite confirmation stays on unless the request turns it off, as the output dialog below
    // does.
    EXPECT_FALSE(save->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(save->nameFilters(),
              (QStringList{QStringLiteral("采集进度文件(*.progress)"), allFiles}));
    // Unlike the open dialog, the save dialog gets the request's extension as its default suffix.
    EXPECT_EQ(save->defaultSuffix(), QStringLiteral("progress"));

    // The subfolder has a non-ASCII name, so the folder goes through toStdString and back, and the
    // expected path must match exactly.
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("结果")));
    saveRequest.initialFolder = (folder.path() + QStringLiteral("/结果")).toStdString();
    // The initial name is joined to the initial folder to form the preselected file.
    saveRequest.initialName = "#firstkeyword#_2024-05-01.csv";
    saveRequest.confirmOverwrite = false;
    const auto output = gui::FileDialog::Make(nullptr, saveRequest);
    EXPECT_TRUE(output->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(output->directory().absolutePath(), folder.path() + QStringLiteral("/结果"));
    EXPECT_EQ(output->selectedFiles(),
              QStringList{folder.path() + QStringLiteral("/结果/#firstkeyword#_2024-05-01.csv")});
    // The same request, pointed at a folder that does not exist, falls back to the home folder.
    saveRequest.initialFolder = (folder.path() + QStringLiteral("/gone")).toStdString();
    EXPECT_EQ(gui::FileDialog::Make(nullptr, saveRequest)->directory().absolutePath(),
              QDir::homePath())
        << "a remembered folder that is gone";

    // NameFilter joins the description and pattern with a space and parentheses: "Text" and
    // "*.txt" give "Text (*.txt)".
    EXPECT_EQ(gui::FileDialog::NameFilter(Request(false, "Text", "*.txt", "txt")),
              QStringLiteral("Text (*.txt)"));
}

// One parameter case: the gtest name suffix, the text typed into the name field, and the file,
// relative to the temporary folder, that the dialog should select.
struct TypedNameCase {
    const char* name;
    const char* typed;
    const char* chosen;  // nullptr: the dialog stays open
};

class TypedNameTest : public ::testing::TestWithParam<TypedNameCase> {};

// A name typed into the open dialog is taken as typed when that file exists, and with the
// dialog's extension otherwise.
TEST_P(TypedNameTest, OpenDialogTakesTheFileThatExists) {
    QTemporaryDir folder;
    // Empty files are made for both "both" and "both.txt", so one case can show that an exact
    // match beats adding the extension.
    for (const char* name : {"words", "list.txt", "both", "both.txt"}) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    FileChooserRequest request = Request(false, "文本文件(*.txt)", "*.txt", "txt");
    request.initialFolder = folder.path().toStdString();
    const auto dialog = gui::FileDialog::Make(nullptr, request);
    // The filter is widened to all files, so that "words" and "both", which have no .txt
    // extension, are listed and can be picked.
    dialog->setNameFilter(gui::FileDialog::AllFilesFilter());
    dialog->show();
    // "fileNameEdit" is the object name of the name field in Qt's widget dialog; without the
    // non-native option it would not exist.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(QString::fromUtf8(GetParam().typed));
    // Return accepts the dialog, which resolves the typed name against the folder before the
    // result is read.
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->selectedFiles(),
              QStringList{folder.filePath(QString::fromUtf8(GetParam().chosen))});
}

// The four cases are: an existing bare name, a name completed with .txt, an exact match preferred
// over the extended name, and a name already carrying .txt that is not extended again.
INSTANTIATE_TEST_SUITE_P(Names, TypedNameTest,
                         ::testing::Values(TypedNameCase{"as_typed", "words", "words"},
                                           TypedNameCase{"extension_added", "list", "list.txt"},
                                           TypedNameCase{"both_exist", "both", "both"},
                                           TypedNameCase{"with_extension", "list.txt", "list.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Returns true when any UTF-16 unit falls in the CJK Unified Ideographs block, U+4E00 to U+9FFF,
// which is enough to tell a translated button text from Qt's English default.
bool HasChinese(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
    return false;
}

// Qt's own dialogs speak Chinese like the rest of the program, where the translations are
// installed; without them the program still starts.
TEST(TranslationTest, QtsOwnTextsAreChinese) {
    // The test skips rather than fails when the zh_CN base catalogue is absent from the folder
    // QtTranslationsFolder names.
    if (!QFileInfo::exists(gui::QtTranslationsFolder() + QStringLiteral("/qtbase_zh_CN.qm")))
        GTEST_SKIP() << "Qt's Chinese translations are not installed (qt6-translations-l10n)";
    // A plain QMessageBox is used, so the check is on Qt's built-in "OK" text and not on any text
    // the program supplies.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Velmora"), QStringLiteral("x"),
                    QMessageBox::Ok);
    EXPECT_TRUE(HasChinese(box.button(QMessageBox::Ok)->text()))
        << box.button(QMessageBox::Ok)->text().toStdString();

    const auto dialog =
        gui::FileDialog::Make(nullptr, Request(false, "文本文件(*.txt)", "*.txt", "txt"));
    for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        auto* widget = dialog->findChild<QLabel*>(QString::fromUtf8(label));
        ASSERT_NE(widget, nullptr) << label;
        EXPECT_TRUE(HasChinese(widget->text())) << label << ": " << widget->text().toStdString();
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    for (QAbstractButton* button : buttons->buttons())
        EXPECT_TRUE(HasChinese(button->text())) << button->text().toStdString();
}

// Pointing at an empty folder makes the install report false instead of stopping the application.
TEST(TranslationTest, MissingTranslationsAreNoFailure) {
    QTemporaryDir empty;
    QCoreApplication* app = QCoreApplication::instance();
    EXPECT_FALSE(gui::InstallChineseTranslations(*app, empty.path()));
}

TEST(FileDialogTest, HookAnswersWithAUtf8PathOrCancel) {
    gui::QtModalHost host;
    const FileChooserRequest request = Request(false, "文本文件(*.txt)", "*.txt", "txt");
    // Two answers are queued and used in order: a UTF-8 path containing a space and Chinese
    // characters, then an empty name that stands for Cancel.
    gui::FileDialog::SetNextFileName(QStringLiteral("/tmp/关键字 列表.txt"));
    gui::FileDialog::SetNextFileName(QString());
    // The first answer is returned as a UTF-8 std::string, and the empty second answer becomes
    // nullopt.
    EXPECT_EQ(host.ChooseFile(request), std::optional<std::string>("/tmp/关键字 列表.txt"));
    EXPECT_EQ(host.ChooseFile(request), std::nullopt);
    // Both requests are recorded, the cancelled one too, and the filter description converts back
    // through Utf8 to the text given to Gbk.
    const std::vector<FileChooserRequest> answered = gui::FileDialog::TakeAnsweredRequests();
    ASSERT_EQ(answered.size(), 2u);
    EXPECT_EQ(Utf8(answered[0].filterDescription), "文本文件(*.txt)");
}

TEST(MessageBoxTest, HookAnswersAndKeepsTheText) {
    gui::QtModalHost host;
    // Texts left over from earlier tests are drained first, so the list below holds only this
    // message.
    gui::MessageBox::TakeAnsweredTexts();
    gui::MessageBox::SetNextAnswer(QMessageBox::Ok);
    // The text is passed in Gbk, and the recorded answer is the decoded QString.
    host.ShowMessage(Gbk("请先导入关键字!"));
    EXPECT_EQ(gui::MessageBox::TakeAnsweredTexts(), QStringList{QStringLiteral("请先导入关键字!")});
}

TEST(ModalHostThreadTest, ABoxAskedForOnAnotherThreadIsShownLaterWithoutWaiting) {
    gui::QtModalHost host;
    gui::MessageBox::TakeAnsweredTexts();
    // ShowMessage is called off the GUI thread and returns without waiting for the box, so join
    // finishes before anything is shown; WaitFor then lets the queued box run and be answered.
    std::thread worker([&] { host.ShowMessage(Gbk("稍后")); });
    worker.join();
    EXPECT_TRUE(WaitFor([] { return !gui::MessageBox::TakeAnsweredTexts().isEmpty(); }));
}

// The third constructor argument reports network start-up; returning false makes InitInstance show
// exactly one message, return false, and never call the dialog runner.
TEST(CollectAppTest, NetworkFailureShowsMessage103AndRunsNoDialog) {
    ScriptedModalHost host;
    bool ran = false;
    CCollectApp app(
        host, [&](CCollectDlg&) { ran = true; }, [] { return false; });
    EXPECT_FALSE(app.InitInstance());
    EXPECT_FALSE(ran);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(Utf8(host.Messages()[0]), "Windows 通信端口初始化失败。");
}

TEST(CollectAppTest, RunsTheDialogModallyAndReturnsFalse) {
    ScriptedModalHost host;
    int runs = 0;
    CCollectApp* appSeen = nullptr;
    // The runner stands in for the modal run and checks, while it runs, that the app's main window
    // is this dialog and that the dialog's surface uses the host given to the app.
    CCollectApp app(
        host,
        [&](CCollectDlg& dlg) {
            ++runs;
            EXPECT_EQ(app.m_pMainWnd, &dlg);
            EXPECT_EQ(dlg.Surface().Host(), &host);
            appSeen = &app;
        },
        [] { return true; });
    // InitInstance returns false even after a successful run, and it clears m_pMainWnd once the
    // runner returns.
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(appSeen, &app);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(host.Messages().empty());
}

class WindowModalTest : public WindowTest {};
class ElapsedTimerThreadTest : public WindowTest {};

// The window's close request runs the dialog's close handling once and ends the modal run.
TEST_F(WindowModalTest, ClosingEndsTheModalRun) {
    OpenShown();
    // The spy counts Finished emissions, and exactly one is expected for a single close.
    QSignalSpy finished(window.get(), &gui::CollectWindow::Finished);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ElapsedTimerThreadTest, TimerOneRunsWhileTheSurfaceSaysSo) {
    Open();
    EXPECT_FALSE(window->ElapsedTimer().isActive());
    // With the start at 1000 and the clock at 1000 plus 90123 seconds (25 h 2 min 3 s), the label
    // shows "01:02:03", so the hour count wraps past 24.
    dlg->m_startTime = CTime(1000);
    SetClockForTesting([] { return std::time_t{1000 + 25 * 3600 + 2 * 60 + 3}; });
    // The surface's running flag is what starts the window's one-second Qt timer; the window sets
    // no timer on opening.
    dlg->Surface().SetTimerRunning(true);
    EXPECT_TRUE(window->ElapsedTimer().isActive());
    EXPECT_EQ(window->ElapsedTimer().interval(), 1000);
    // The wait allows 3000 ms, which covers at least two ticks of the 1000 ms timer before the
    // label must read the elapsed time.
    ASSERT_TRUE(WaitFor([&] { return SurfaceText(IDC_STATIC_ELAPSED) == "01:02:03"; }, 3000));
    EXPECT_EQ(window->Control(IDC_STATIC_ELAPSED)->property("text").toString(),
              QStringLiteral("01:02:03"));
    // The last worker stops it from its own thread.
    std::thread([this] { dlg->Surface().SetTimerRunning(false); }).join();
    // The stop requested from another thread takes effect through the event loop, so the test
    // waits for it instead of checking at once.
    EXPECT_TRUE(WaitFor([&] { return !window->ElapsedTimer().isActive(); }));
}

}  // namespace
