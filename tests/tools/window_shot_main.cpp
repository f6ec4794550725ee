// A picture of the window in the middle of a run, for scripts/screenshot.sh:
//   window_shot --keywords FILE --out PNG [--seconds S] [--dialog-out PNG] [--end-out PNG]
//               [--many-out PNG]
// It opens the real window over a dialog whose settings and output files lie in the current
// folder, imports the keyword file, picks the next-level mode and Baidu and Google, presses 开始
// and saves a picture of the window S seconds later (default 3), and one of the 网络设置 dialog
// when asked, then stops the run, pictures the stopped window when asked, and ends. With
// --many-out it then reports 120 000 more finds, as a long run would, selects 25 rows near the
// end and pictures the list. Point http_proxy at the fake search engine first.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/network_scope.h"
#include "gui/app_icon.h"
#include "gui/collect_window.h"
#include "gui/dialog_units.h"
#include "gui/network_dialog.h"
#include "gui/qt_modal_host.h"
#include "gui/results_model.h"
#include "gui/results_view.h"
#include "gui/translations.h"
#include "platform/process.h"
#include "shell/collect_dlg.h"
#include "shell/dialog_template.h"
#include "shell/message_map.h"
#include "text/code_page.h"

namespace {

struct ShotOptions {
    std::string keywords;
    QString out;
    QString dialogOut;
    QString endOut;
    QString manyOut;
    int seconds = 3;
};

bool ParseOptions(int argc, char** argv, ShotOptions* options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--keywords")
            options->keywords = argv[i + 1];
        else if (name == "--out")
            options->out = QString::fromLocal8Bit(argv[i + 1]);
        else if (name == "--dialog-out")
            options->dialogOut = QString::fromLocal8Bit(argv[i + 1]);
        else if (name == "--end-out")
            options->endOut = QString::fromLocal8Bit(argv[i + 1]);
        else if (name == "--many-out")
            options->manyOut = QString::fromLocal8Bit(argv[i + 1]);
        else if (name == "--seconds")
            options->seconds = std::atoi(argv[i + 1]);
        else
            return false;
    }
    return argc % 2 == 1 && !options->keywords.empty() && !options->out.isEmpty();
}

// What a user does before the picture: a keyword file, Baidu and Google, the next level, Start.
// The fake engine answers the plain requests of the classic profile.
void StartRun(CCollectDlg& dlg, const std::string& keywords) {
    dlg.m_options.requestProfile = RequestProfile::kClassic;
    // The run's file goes to the current folder, with the name the window proposes, not beside
    // this program in the build tree.
    const CString proposed = dlg.GetDlgItemText(IDC_EDIT_OUTPUTPATH);
    const std::string_view name = proposed.view().substr(proposed.view().rfind('/') + 1);
    dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH,
                       Gbk(QDir::currentPath().toStdString() + "/") + CString(std::string(name)));
    dlg.ImportKeywordsFrom(Gbk(keywords));
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "4");
    ClickToState(dlg, IDC_CHK_GOOGLEHK, true);
    ClickControl(dlg, IDC_RADIO_NEXTLEVEL);
    ClickControl(dlg, IDC_BTN_START);
}

// Lets the window take what its event queue holds for `ms` milliseconds.
void Settle(int ms) {
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// A long run's list: 120 000 more finds, 25 rows near the end selected as Shift+click selects
// them, and the view at its end.
bool PictureManyRows(CCollectDlg& dlg, gui::CollectWindow& window, const QString& out) {
    constexpr int kMore = 120000;
    for (int i = 1; i <= kMore; ++i) {
        const std::string n = std::to_string(i);
        dlg.AddResultRow(CString("sales" + n + "@shop" + n + ".example.com"),
                         Gbk("第" + n + "号商店 - 联系我们"),
                         CString("http://shop" + n + ".example.com/contact.html"));
    }
    gui::ResultsView* view = window.ResultsList();
    Settle(300);
    const int rows = window.Results()->rowCount();
    const QModelIndex first = window.Results()->index(rows - 30, 0);
    const QModelIndex last = window.Results()->index(rows - 6, 0);
    view->selectionModel()->select(QItemSelection(first, last),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->selectionModel()->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
    view->scrollToBottom();
    QApplication::processEvents();
    return window.grab().save(out);
}

}  // namespace

int main(int argc, char** argv) {
    ShotOptions options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fputs(
            "usage: window_shot --keywords FILE --out PNG [--seconds S] [--dialog-out PNG] "
            "[--end-out PNG] [--many-out PNG]\n",
            stderr);
        return 2;
    }
    IgnoreBrokenPipes();
    const NetworkScope network;
    QApplication app(argc, argv);
    gui::InstallChineseTranslations(app, gui::QtTranslationsFolder());
    const DialogTemplate& dialogTemplate = CollectDialogTemplate();
    QApplication::setFont(gui::DialogFont(dialogTemplate.fontFace, dialogTemplate.fontPointSize));
    QApplication::setWindowIcon(gui::AppIcon());

    CollectOptions dialogOptions;
    dialogOptions.settingsFile =
        QDir::current().filePath(QStringLiteral("Setting.ini")).toStdString();
    CCollectDlg dlg(dialogOptions);
    gui::QtModalHost host;
    gui::CollectWindow window(dlg, host);
    window.show();
    StartRun(dlg, options.keywords);

    int status = 0;
    QTimer::singleShot(options.seconds * 1000, &app, [&] {
        if (!window.grab().save(options.out)) status = 1;
        if (!options.dialogOut.isEmpty()) {
            gui::NetworkDialog dialog(dlg.CurrentNetworkSettings(), &window);
            dialog.show();
            QApplication::processEvents();
            if (!dialog.grab().save(options.dialogOut)) status = 1;
        }
        dlg.OnStop();
        dlg.ShutdownWorkers(std::chrono::seconds(10));
        // The window takes the end of the run and the last batch of rows from its event queue.
        Settle(300);
        if (!options.endOut.isEmpty() && !window.grab().save(options.endOut)) status = 1;
        if (!options.manyOut.isEmpty() && !PictureManyRows(dlg, window, options.manyOut))
            status = 1;
        app.quit();
    });
    app.exec();
    return status;
}
