// A picture of the window in the middle of a run, for scripts/screenshot.sh:
//   window_shot --keywords FILE --out PNG [--scene run|blocked|network-down] [--seconds S]
//               [--dialog-out PNG] [--end-out PNG] [--many-out PNG]
// It opens the real window over a dialog whose settings and output files lie in the current
// folder, imports the keyword file, picks Baidu and Google, presses 开始 and saves a picture of
// the window S seconds later (default 3), and one of the 网络设置 dialog when asked, then stops
// the run, pictures the stopped window when asked, and ends. With --many-out it then reports
// 120 000 more finds, as a long run would, selects 25 rows near the end and pictures the list.
// The scenes:
//   run           the next-level mode against the fake search engine http_proxy points at
//   blocked       a fake engine of its own where Baidu shows its security check (a captcha) and
//                 Google its page for browsers that run JavaScript, in the browser profile; the
//                 end picture is the whole screen with the message the stop brings
//   network-down  the proxy a closed loopback port: the run stops itself, and --out is the whole
//                 screen with its message
// A picture with a message box in it is taken as soon as the box shows, and the box closed.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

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
#include "support/fake_engine.h"
#include "text/code_page.h"

namespace {

enum class Scene { kRun, kBlocked, kNetworkDown };

struct ShotOptions {
    Scene scene = Scene::kRun;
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
        else if (name == "--scene" && !std::strcmp(argv[i + 1], "run"))
            options->scene = Scene::kRun;
        else if (name == "--scene" && !std::strcmp(argv[i + 1], "blocked"))
            options->scene = Scene::kBlocked;
        else if (name == "--scene" && !std::strcmp(argv[i + 1], "network-down"))
            options->scene = Scene::kNetworkDown;
        else
            return false;
    }
    return argc % 2 == 1 && !options->keywords.empty() && !options->out.isEmpty();
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Baidu's security check, a captcha for a person to solve, and what Google sends a client that
// runs no script. Baidu's comes a little later, so that pane 0 shows its pause last.
std::optional<FakeResponse> BlockingAnswer(const std::string& url) {
    if (Contains(url, "://www.google.com.hk/search?"))
        return FakeResponse{200, "text/html; charset=utf-8",
                            "<html><body><noscript><meta content=\"0;url=/httpservice/retry/"
                            "enablejs?sei=1\" http-equiv=\"refresh\"></noscript></body></html>"};
    if (!Contains(url, "://www.baidu.com/s?")) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return FakeResponse{
        200, "text/html; charset=utf-8",
        "<html><head><title>百度安全验证</title></head><body><div "
        "class=\"passMod_dialog-body\">请完成下方验证后继续操作</div></body></html>"};
}

// The scene's network: the fake engine of its own (which the caller keeps), a closed port, or
// the environment's proxy.
std::unique_ptr<FakeEngine> SetUpNetwork(CCollectDlg& dlg, Scene scene) {
    dlg.m_options.requestProfile = RequestProfile::kClassic;
    if (scene == Scene::kNetworkDown) dlg.m_options.fetch.proxy = "http://127.0.0.1:9";
    if (scene != Scene::kBlocked) return nullptr;
    auto engine = std::make_unique<FakeEngine>();
    engine->SetOverride(BlockingAnswer);
    if (!engine->Start()) return nullptr;
    dlg.m_options.requestProfile = RequestProfile::kBrowser;
    dlg.m_options.fetch.proxy = engine->ProxyUrl();
    dlg.m_options.fetch.caFile = engine->CaFile();
    return engine;
}

// A message box the run brings: the whole screen is pictured with it, and the box closed.
// Looked for every tenth of a second until it shows; `pictured` tells when that is done.
void PictureMessageWhenShown(const QString& out, int* status, bool* pictured) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, out, status, pictured] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        poll->stop();
        poll->deleteLater();
        QApplication::processEvents();
        if (!QGuiApplication::primaryScreen()->grabWindow(0).save(out)) *status = 1;
        *pictured = true;
        box->close();
    });
    poll->start(100);
}

// Lets the window work until the message box was pictured, ten seconds at most.
bool WaitForPicture(const bool& pictured) {
    QElapsedTimer waited;
    waited.start();
    while (!pictured && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return pictured;
}

// What a user does before the picture: a keyword file, Baidu and Google, the next level for the
// run scene, Start.
void StartRun(CCollectDlg& dlg, const std::string& keywords, Scene scene) {
    // The run's file goes to the current folder, with the name the window proposes, not beside
    // this program in the build tree.
    const CString proposed = dlg.GetDlgItemText(IDC_EDIT_OUTPUTPATH);
    const std::string_view name = proposed.view().substr(proposed.view().rfind('/') + 1);
    dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH,
                       Gbk(QDir::currentPath().toStdString() + "/") + CString(std::string(name)));
    dlg.ImportKeywordsFrom(Gbk(keywords));
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "4");
    ClickToState(dlg, IDC_CHK_GOOGLEHK, true);
    if (scene == Scene::kRun) ClickControl(dlg, IDC_RADIO_NEXTLEVEL);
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
            "usage: window_shot --keywords FILE --out PNG [--scene run|blocked|network-down] "
            "[--seconds S] [--dialog-out PNG] [--end-out PNG] [--many-out PNG]\n",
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
    const std::unique_ptr<FakeEngine> engine = SetUpNetwork(dlg, options.scene);
    if (options.scene == Scene::kBlocked && !engine) {
        std::fputs("window_shot: the fake engine cannot listen\n", stderr);
        return 1;
    }
    int status = 0;
    bool pictured = false;
    if (options.scene == Scene::kNetworkDown) {
        // The run stops itself and tells why in a box; that is the picture.
        PictureMessageWhenShown(options.out, &status, &pictured);
        StartRun(dlg, options.keywords, options.scene);
        return WaitForPicture(pictured) ? status : 1;
    }
    StartRun(dlg, options.keywords, options.scene);

    QTimer::singleShot(options.seconds * 1000, &app, [&] {
        if (!window.grab().save(options.out)) status = 1;
        if (!options.dialogOut.isEmpty()) {
            gui::NetworkDialog dialog(dlg.CurrentNetworkSettings(), &window);
            dialog.show();
            QApplication::processEvents();
            if (!dialog.grab().save(options.dialogOut)) status = 1;
        }
        dlg.OnStop();
        // A blocked run's end comes with a message, which the picture is taken with; ending the
        // transfers on purpose, as closing does, would leave nothing to tell.
        const bool message = options.scene == Scene::kBlocked && !options.endOut.isEmpty();
        if (message)
            PictureMessageWhenShown(options.endOut, &status, &pictured);
        else
            dlg.ShutdownWorkers(std::chrono::seconds(10));
        // The window takes the end of the run and the last batch of rows from its event queue.
        if (message && !WaitForPicture(pictured)) status = 1;
        Settle(300);
        if (!message && !options.endOut.isEmpty() && !window.grab().save(options.endOut))
            status = 1;
        if (!options.manyOut.isEmpty() && !PictureManyRows(dlg, window, options.manyOut))
            status = 1;
        app.quit();
    });
    app.exec();
    return status;
}
