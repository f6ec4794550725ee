// velmora: the window program. It takes no command-line options.
#include <curl/curl.h>

#include <QApplication>
#include <csignal>

#include "gui/app_icon.h"
#include "gui/dialog_units.h"
#include "gui/qt_modal_host.h"
#include "gui/run_window.h"
#include "shell/app_title.h"
#include "shell/collect_app.h"
#include "shell/dialog_template.h"

int main(int argc, char** argv) {
    // A peer that closes a connection must not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    // Past a file-size limit a write fails and is reported, as on a full disk; it does not end the
    // program with the settings unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    // libcurl's set-up runs before any thread exists, and the toolkit starts threads of its own;
    // CCollectApp reports its outcome where the dialog's start-up expects it.
    const bool networking = StartNetworking();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kAppTitle));
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    QApplication::setWindowIcon(gui::AppIcon());
    const DialogTemplate& dialogTemplate = CollectDialogTemplate();
    // Message boxes and file dialogs speak Chinese too: they use the dialog's font.
    QApplication::setFont(gui::DialogFont(dialogTemplate.fontFace, dialogTemplate.fontPointSize));

    gui::QtModalHost host;
    CCollectApp theApp(
        host, [&host](CCollectDlg& dlg) { gui::RunCollectWindow(dlg, host); },
        [networking] { return networking; });
    theApp.InitInstance();
    curl_global_cleanup();
    return 0;
}
