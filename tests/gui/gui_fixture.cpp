#include "gui_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <fstream>

#include "gui/file_dialog.h"
#include "gui/message_box.h"
#include "gui/status_panes.h"
#include "gui/url_opener.h"
#include "platform/app_paths.h"
#include "text/code_page.h"

namespace {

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
    urls.swap(OpenedUrls());
    return urls;
}

std::string SettingsPath() {
    return ExecutableDir() + "Setting.ini";
}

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

void WindowTest::SetUp() {
    std::remove(SettingsPath().c_str());
    gui::MessageBox::TakeAnsweredTexts();
    gui::FileDialog::TakeAnsweredRequests();
    TakeOpenedUrls();
}

void WindowTest::TearDown() {
    if (dlg) dlg->ShutdownWorkers(std::chrono::seconds(10));
    window.reset();
    dlg.reset();
    std::remove(SettingsPath().c_str());
    SetClockForTesting({});
}

void WindowTest::Open() {
    dlg = std::make_unique<CCollectDlg>();
    window = std::make_unique<gui::CollectWindow>(*dlg, host);
}

void WindowTest::OpenShown() {
    Open();
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void WindowTest::WriteSettings(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += Gbk(line).str() + "\r\n";
    std::ofstream(SettingsPath(), std::ios::binary) << text;
}

QString WindowTest::Pane(int pane) const {
    return window->StatusBar()->PaneText(pane);
}

std::string WindowTest::SurfaceText(int id) const {
    return Utf8(dlg->GetDlgItemText(id));
}
