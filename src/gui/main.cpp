// velmora: the window program. It takes no command-line options.
#include <QApplication>

#include "engine/network_scope.h"
#include "gui/app_icon.h"
#include "gui/dialog_units.h"
#include "gui/qt_modal_host.h"
#include "gui/run_window.h"
#include "gui/translations.h"
#include "platform/process.h"
#include "shell/app_title.h"
#include "shell/collect_app.h"
#include "shell/dialog_template.h"

int main(int argc, char** argv) {
    // A peer that closes a connection must not end the program.
    IgnoreBrokenPipes();
    IgnoreFileSizeSignal();
    // The network set-up runs before any thread exists, and the toolkit starts threads of its
    // own; CCollectApp reports its outcome where the dialog's start-up expects it.
    const NetworkScope network;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kAppTitle));
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    QApplication::setWindowIcon(gui::AppIcon());
    // The program runs in English where they are missing.
    gui::InstallChineseTranslations(app, gui::QtTranslationsFolder());
    const DialogTemplate& dialogTemplate = CollectDialogTemplate();
    // Message boxes and file dialogs speak Chinese too: they use the dialog's font.
    QApplication::setFont(gui::DialogFont(dialogTemplate.fontFace, dialogTemplate.fontPointSize));

    gui::QtModalHost host;
    CCollectApp theApp(
        host, [&host](CCollectDlg& dlg) { gui::RunCollectWindow(dlg, host); },
        [&network] { return network.Started(); });
    theApp.InitInstance();
    return 0;
}
