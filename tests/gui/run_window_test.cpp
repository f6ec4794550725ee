// Whole runs through the window against a fake search engine on 127.0.0.1: the import, Start,
// the finds in the list, the panes and buttons while running and after, Stop, closing the window
// during a run, and Start without keywords.
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <optional>
#include <set>

#include "gui/file_dialog.h"
#include "gui/message_box.h"
#include "gui/results_model.h"
#include "gui_fixture.h"
#include "support/fake_engine.h"
#include "support/proxy_env.h"
#include "text/code_page.h"

namespace {

using namespace std::chrono_literals;

class RunWindowThreadTest : public WindowTest {
protected:
    static FakeEngineOptions Options() {
        FakeEngineOptions options;
        options.baiduResultsPerPage = 2;
        return options;
    }

    RunWindowThreadTest() : engine(Options()) {}

    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(engine.Start());
        // The engine's threads never read the environment, and no worker runs yet.
        env.emplace(engine.ProxyUrl(), engine.ProxyUrl());
        // The engines' older URLs, as a user who chose them in the settings gets.
        WriteSettings({"RequestProfile=classic"});
        keywordFile = TempPath("keywords.txt");
        WriteLines(keywordFile, {"手机", "mail"});
    }

    void TearDown() override {
        engine.Release();
        WindowTest::TearDown();  // waits for the workers
        engine.Stop();
        env.reset();
    }

    void Click(int id) { QTest::mouseClick(Widget<QPushButton>(id), Qt::LeftButton); }
    QString LabelText(int id) const { return Widget<QLabel>(id)->text(); }
    bool Enabled(int id) const { return window->Control(id)->isEnabled(); }

    void ImportAndSetThreads(const char* threads) {
        gui::FileDialog::SetNextFileName(QString::fromStdString(keywordFile));
        Click(IDC_BTN_IMPORT);
        ASSERT_EQ(LabelText(IDC_STATIC_TOTAL), QStringLiteral("2"));
        dlg->SetDlgItemText(IDC_EDIT_THREADCOUNT, threads);
        // The results go to the test's own folder, not beside the test program.
        TypeOutputPath(QString::fromStdString(TempPath("#firstkeyword#_out.txt")));
    }

    void TypeOutputPath(const QString& path) {
        auto* edit = Widget<QLineEdit>(IDC_EDIT_OUTPUTPATH);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, path);
    }

    bool WaitForIdle() {
        return WaitFor([this] { return dlg->IsRunOver(); }, 20000) &&
               // A run that saved its finds names the file after "已停止!".
               WaitFor([this] { return Pane(0).startsWith(QStringLiteral("已停止!")); });
    }

    FakeEngine engine;
    std::optional<ScopedProxyEnv> env;
    std::string keywordFile;
};

TEST_F(RunWindowThreadTest, ImportAndRunShowEveryFindInTheListAndThePanes) {
    OpenShown();
    ImportAndSetThreads("3");
    engine.Hold([](const std::string&) { return true; });
    Click(IDC_BTN_START);

    // Running: the buttons, the timer and the panes as the workers set them.
    EXPECT_EQ(Pane(0), QStringLiteral("运行中..."));
    EXPECT_FALSE(Enabled(IDC_BTN_START));
    EXPECT_TRUE(Enabled(IDC_BTN_STOP));
    EXPECT_TRUE(window->ElapsedTimer().isActive());
    ASSERT_TRUE(engine.WaitForRequests(3, 10s));
    ASSERT_TRUE(WaitFor([this] { return Pane(1) == QStringLiteral("3线程"); }));
    EXPECT_TRUE(Pane(2).startsWith(QStringLiteral("百度-")));
    EXPECT_TRUE(Pane(3).startsWith(QStringLiteral("http://www.baidu.com/s?wd=")));
    engine.Release();

    // Idle again: 2 keywords x 1 engine x 8 pages, one find on each results page.
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(WaitFor([this] { return window->Results()->rowCount() == 16; }));
    EXPECT_EQ(LabelText(IDC_STATIC_MAILCOUNT), QStringLiteral("16"));
    EXPECT_EQ(LabelText(IDC_STATIC_SEARCHED), QStringLiteral("2"));
    EXPECT_EQ(LabelText(IDC_STATIC_REMAINING), QStringLiteral("0"));
    for (int pane = 1; pane < 4; ++pane) EXPECT_TRUE(Pane(pane).isEmpty()) << pane;
    EXPECT_TRUE(Enabled(IDC_BTN_START));
    EXPECT_FALSE(Enabled(IDC_BTN_STOP));
    EXPECT_TRUE(WaitFor([this] { return !window->ElapsedTimer().isActive(); }));

    const gui::ResultsModel* model = window->Results();
    std::set<QString> ids;
    for (int row = 0; row < model->rowCount(); ++row) {
        ids.insert(model->data(model->index(row, 0)).toString());
        const QString source = model->data(model->index(row, 3)).toString();
        EXPECT_EQ(model->data(model->index(row, 1)).toString().toStdString(),
                  FakeEngine::ExpectedAddress(source.toStdString()));
    }
    EXPECT_EQ(ids.size(), 16u);
    EXPECT_EQ(engine.RequestCount(), 16u);
}

// The field keeps the placeholder; its tooltip names the file the run writes to.
TEST_F(RunWindowThreadTest, TheOutputFieldsTooltipAndTheRunsEndNameTheRunsFile) {
    OpenShown();
    QWidget* field = window->Control(IDC_EDIT_OUTPUTPATH);
    EXPECT_TRUE(field->toolTip().contains(QStringLiteral("#firstkeyword#")));
    ImportAndSetThreads("2");
    Click(IDC_BTN_START);
    ASSERT_TRUE(WaitForIdle());
    QTextDocument tip;
    tip.setHtml(field->toolTip());
    const QString file = QString::fromStdString(TempPath("手机_out.txt"));
    EXPECT_EQ(tip.toPlainText(), QStringLiteral("本次运行的结果文件：") + file);
    EXPECT_EQ(Pane(0), QStringLiteral("已停止! 结果已保存到 ") + file);
    EXPECT_TRUE(Widget<QLineEdit>(IDC_EDIT_OUTPUTPATH)
                    ->text()
                    .endsWith(QStringLiteral("#firstkeyword#_out.txt")));
}

TEST_F(RunWindowThreadTest, StopEndsTheRunBetweenJobs) {
    OpenShown();
    ImportAndSetThreads("2");
    engine.Hold([](const std::string&) { return true; });
    Click(IDC_BTN_START);
    ASSERT_TRUE(engine.WaitForRequests(2, 10s));
    Click(IDC_BTN_STOP);
    EXPECT_EQ(Pane(0), QStringLiteral("等待停止..."));
    EXPECT_FALSE(Enabled(IDC_BTN_STOP));
    EXPECT_FALSE(Enabled(IDC_BTN_START));
    engine.Release();
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(Enabled(IDC_BTN_START));
    EXPECT_EQ(engine.RequestCount(), 2u) << "no worker asked for another page";
}

// Closing during a run asks first: 否 leaves the window and the run as they were, 是 ends both.
TEST_F(RunWindowThreadTest, ClosingDuringARunAsksThenSavesTheSettingsAndEndsTheWorkers) {
    OpenShown();
    ImportAndSetThreads("4");
    engine.Hold([](const std::string&) { return true; });
    Click(IDC_BTN_START);
    ASSERT_TRUE(engine.WaitForRequests(4, 10s));
    EXPECT_FALSE(Enabled(IDC_CHK_SO360)) << "what Start took is not clickable during the run";

    QSignalSpy finished(window.get(), &gui::CollectWindow::Finished);
    const QStringList question{QStringLiteral("正在运行，要停止并退出吗？")};
    gui::MessageBox::SetNextAnswer(QMessageBox::No);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(gui::MessageBox::TakeAnsweredTexts(), question);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(dlg->IsRunOver());
    EXPECT_EQ(Pane(0), QStringLiteral("运行中..."));

    gui::MessageBox::SetNextAnswer(QMessageBox::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(gui::MessageBox::TakeAnsweredTexts(), question);
    // The close handling has returned: no worker is left to touch the dialog.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(dlg->IsRunOver());
    EXPECT_NE(ReadSettings().find("ThreadCount=4\r\n"), std::string::npos);
    // The dialog can go now, and the window with it.
    window.reset();
    dlg.reset();
}

TEST_F(RunWindowThreadTest, StartWithoutKeywordsIsRefusedWithAMessage) {
    OpenShown();
    dlg->SetStatusText(0, "before");
    Click(IDC_BTN_START);
    EXPECT_EQ(gui::MessageBox::TakeAnsweredTexts(), QStringList{QStringLiteral("请先导入关键字!")});
    EXPECT_EQ(Pane(0), QStringLiteral("before"));
    EXPECT_TRUE(Enabled(IDC_BTN_START));
    EXPECT_FALSE(Enabled(IDC_BTN_STOP));
    EXPECT_FALSE(window->ElapsedTimer().isActive());
    EXPECT_EQ(engine.RequestCount(), 0u);
}

// A typed path with a character code page 936 lacks is refused at Start as the file chooser
// refuses one: a message, no file under a name with "?", no run.
TEST_F(RunWindowThreadTest, StartRefusesATypedOutputPathCodePage936CannotHold) {
    OpenShown();
    ImportAndSetThreads("1");
    TypeOutputPath(QString::fromStdString(TempPath("#firstkeyword#_")));
    QInputMethodEvent typed;  // as an input method types it
    typed.setCommitString(QStringLiteral("😀.txt"));
    QCoreApplication::sendEvent(Widget<QLineEdit>(IDC_EDIT_OUTPUTPATH), &typed);
    QTest::mouseClick(Widget<QRadioButton>(IDC_RADIO_CSV), Qt::LeftButton);
    EXPECT_TRUE(Widget<QLineEdit>(IDC_EDIT_OUTPUTPATH)->text().endsWith(QStringLiteral("😀.txt")));
    Click(IDC_BTN_START);
    const QStringList messages = gui::MessageBox::TakeAnsweredTexts();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages[0].startsWith(QStringLiteral("无法使用该路径，其中有GBK编码无法表示的字符：")))
        << messages[0].toStdString();
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("手机_*")}).isEmpty());
    EXPECT_TRUE(Enabled(IDC_BTN_START));
    EXPECT_EQ(engine.RequestCount(), 0u);
}

}  // namespace
