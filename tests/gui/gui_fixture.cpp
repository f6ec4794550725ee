/*
 * Builds each test's window over a fresh dialog whose settings file lies in a temporary folder,
 * and gives helpers to read and write that folder. SetUp drains the answers the message box, file
 * dialog and URL recorder kept from earlier tests. TearDown stops the workers, destroys the window
 * and then the dialog, and fails on any new file beside the program.
 */
#include "gui_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/file_dialog.h"
#include "gui/message_box.h"
#include "gui/status_panes.h"
#include "gui/url_opener.h"
#include "platform/app_paths.h"
#include "text/code_page.h"

namespace {

// A function-local static, so the list exists on first use; the recorder lambda appends to it and
// TakeOpenedUrls empties it.
QStringList& OpenedUrls() {
    static QStringList urls;
    return urls;
}

}  // namespace

void InstallUrlRecorder() {
    gui::UrlOpener::SetForTesting([](const QUrl& url) {
        OpenedUrls().append(url.toString());
        return true;
    });
}

QStringList TakeOpenedUrls() {
    QStringList urls;
    // Swapping hands back the recorded URLs and leaves the store empty in one step.
    urls.swap(OpenedUrls());
    return urls;
}

// done is checked before each wait, so a condition already true returns at once. A round processes
// events for at most 20 ms and then waits 5 ms, so a change may be seen up to one round late.
bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

namespace {

std::set<std::string> FilesBesideProgram() {
    std::set<std::string> names;
    std::error_code error;
    // With the error_code overload, a folder that can't be read gives an empty set instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(ExecutableDir(), error))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

void WindowTest::SetUp() {
    ASSERT_TRUE(folder.isValid());
    filesBesideProgram = FilesBesideProgram();
    gui::MessageBox::TakeAnsweredTexts();
    gui::FileDialog::TakeAnsweredRequests();
    TakeOpenedUrls();
}

void WindowTest::TearDown() {
    // Workers are stopped while both objects still exist; the window goes before the dialog it was
    // built over.
    if (dlg) dlg->ShutdownWorkers(std::chrono::seconds(10));
    window.reset();
    dlg.reset();
    SetClockForTesting({});
    for (const std::string& name : FilesBesideProgram())
        EXPECT_TRUE(filesBesideProgram.count(name)) << "left beside the test program: " << name;
}

void WindowTest::Open() {
    CollectOptions options;
    options.settingsFile = SettingsPath();
    dlg = std::make_unique<CCollectDlg>(options);
    window = std::make_unique<gui::CollectWindow>(*dlg, host);
}

void WindowTest::OpenShown() {
    Open();
    window->show();
    // An X server without a window manager gives no window the keyboard by itself.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

std::string WindowTest::TempPath(const char* name) const {
    return folder.filePath(QString::fromUtf8(name)).toStdString();
}

void WindowTest::WriteLines(const std::string& path, const std::vector<std::string>& lines) const {
    std::string text;
    // Each line, the last included, ends in CR LF; binary mode writes the bytes unchanged.
    for (const std::string& line : lines) text += Gbk(line).str() + "\r\n";
    std::ofstream(path, std::ios::binary) << text;
}

std::string WindowTest::ReadSettings() const {
    std::ifstream in(SettingsPath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return Utf8(CString(text.str()));
}

void WindowTest::WriteSettings(const std::vector<std::string>& lines) const {
    std::string text = "[Velmora]\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    std::ofstream(SettingsPath(), std::ios::binary) << text;
}

QString WindowTest::Pane(int pane) const {
    return window->StatusBar()->PaneText(pane);
}

std::string WindowTest::SurfaceText(int id) const {
    return Utf8(dlg->GetDlgItemText(id));
}
