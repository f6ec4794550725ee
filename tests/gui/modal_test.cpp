// Message boxes, file dialogs and the application object's start-up, through the test hooks.
#include <QFileDialog>
#include <QSignalSpy>
#include <QTest>
#include <thread>

#include "gui/file_dialog.h"
#include "gui/message_box.h"
#include "gui/qt_modal_host.h"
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

TEST(FileDialogTest, OpenAndSaveDialogsAreSetUpFromTheRequest) {
    QFileDialog open;
    gui::FileDialog::Configure(open, Request(false, "文本文件(*.txt)", "*.txt", "txt"));
    EXPECT_EQ(open.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(open.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(open.nameFilters(), QStringList{QStringLiteral("文本文件(*.txt)")});
    EXPECT_EQ(open.defaultSuffix(), QStringLiteral("txt"));

    QFileDialog save;
    gui::FileDialog::Configure(save,
                               Request(true, "采集进度文件(*.progress)", "*.progress", "progress"));
    EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(save.fileMode(), QFileDialog::AnyFile);
    EXPECT_FALSE(save.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(save.nameFilters(), QStringList{QStringLiteral("采集进度文件(*.progress)")});
    EXPECT_EQ(save.defaultSuffix(), QStringLiteral("progress"));

    EXPECT_EQ(gui::FileDialog::NameFilter(Request(false, "Text", "*.txt", "txt")),
              QStringLiteral("Text (*.txt)"));
}

TEST(FileDialogTest, HookAnswersWithAUtf8PathOrCancel) {
    gui::QtModalHost host;
    const FileChooserRequest request = Request(false, "文本文件(*.txt)", "*.txt", "txt");
    gui::FileDialog::SetNextFileName(QStringLiteral("/tmp/关键字 列表.txt"));
    gui::FileDialog::SetNextFileName(QString());
    EXPECT_EQ(host.ChooseFile(request), std::optional<std::string>("/tmp/关键字 列表.txt"));
    EXPECT_EQ(host.ChooseFile(request), std::nullopt);
    const std::vector<FileChooserRequest> answered = gui::FileDialog::TakeAnsweredRequests();
    ASSERT_EQ(answered.size(), 2u);
    EXPECT_EQ(Utf8(answered[0].filterDescription), "文本文件(*.txt)");
}

TEST(MessageBoxTest, HookAnswersAndKeepsTheText) {
    gui::QtModalHost host;
    gui::MessageBox::TakeAnsweredTexts();
    gui::MessageBox::SetNextAnswer(QMessageBox::Ok);
    host.ShowMessage(Gbk("请先导入关键字!"));
    EXPECT_EQ(gui::MessageBox::TakeAnsweredTexts(), QStringList{QStringLiteral("请先导入关键字!")});
}

TEST(ModalHostThreadTest, ABoxAskedForOnAnotherThreadIsShownLaterWithoutWaiting) {
    gui::QtModalHost host;
    gui::MessageBox::TakeAnsweredTexts();
    std::thread worker([&] { host.ShowMessage(Gbk("稍后")); });
    worker.join();
    EXPECT_TRUE(WaitFor([] { return !gui::MessageBox::TakeAnsweredTexts().isEmpty(); }));
}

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
    CCollectApp app(
        host,
        [&](CCollectDlg& dlg) {
            ++runs;
            EXPECT_EQ(app.m_pMainWnd, &dlg);
            EXPECT_EQ(dlg.Surface().Host(), &host);
            appSeen = &app;
        },
        [] { return true; });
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
    QSignalSpy finished(window.get(), &gui::CollectWindow::Finished);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ElapsedTimerThreadTest, TimerOneRunsWhileTheSurfaceSaysSo) {
    Open();
    EXPECT_FALSE(window->ElapsedTimer().isActive());
    dlg->m_startTime = CTime(1000);
    SetClockForTesting([] { return std::time_t{1000 + 25 * 3600 + 2 * 60 + 3}; });
    dlg->Surface().SetTimerRunning(true);
    EXPECT_TRUE(window->ElapsedTimer().isActive());
    EXPECT_EQ(window->ElapsedTimer().interval(), 1000);
    ASSERT_TRUE(WaitFor([&] { return SurfaceText(IDC_STATIC_ELAPSED) == "01:02:03"; }, 3000));
    EXPECT_EQ(window->Control(IDC_STATIC_ELAPSED)->property("text").toString(),
              QStringLiteral("01:02:03"));
    // The last worker stops it from its own thread.
    std::thread([this] { dlg->Surface().SetTimerRunning(false); }).join();
    EXPECT_TRUE(WaitFor([&] { return !window->ElapsedTimer().isActive(); }));
}

}  // namespace
