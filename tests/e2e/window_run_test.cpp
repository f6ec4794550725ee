// The window end to end, offscreen: everything set through its widgets as a user would (typing,
// clicking, the file dialogs answered by their test hooks), whole runs against the fake search
// engine on 127.0.0.1, and the files the runs leave behind.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <fstream>
#include <optional>
#include <sstream>

#include "gui/file_dialog.h"
#include "gui/results_model.h"
#include "gui_fixture.h"
#include "support/expected_search.h"
#include "support/fake_engine.h"
#include "support/proxy_env.h"
#include "text/code_page.h"

namespace {

using namespace std::chrono_literals;

std::string Gb(const char* utf8) {
    return Gbk(utf8).str();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class WindowRunThreadTest : public WindowTest {
protected:
    static FakeEngineOptions Options() {
        FakeEngineOptions options;
        options.baiduResultsPerPage = 2;
        options.googleResultsPerPage = 2;
        return options;
    }

    WindowRunThreadTest() : engine(Options()) {}

    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(engine.Start());
        // The engine's threads never read the environment, and no worker runs yet.
        env.emplace(engine.ProxyUrl(), engine.ProxyUrl());
        // The engines' older URLs, as a user who chose them in the settings gets.
        WriteSettings({"RequestProfile=classic"});
    }

    void TearDown() override {
        engine.Release();
        WindowTest::TearDown();  // waits for the workers
        engine.Stop();
        env.reset();
    }

    void Click(int id) { QTest::mouseClick(Widget<QAbstractButton>(id), Qt::LeftButton); }
    void Type(int id, const QString& text) {
        auto* edit = Widget<QLineEdit>(id);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void ChooseNext(const std::string& path) {
        gui::FileDialog::SetNextFileName(QString::fromStdString(path));
    }
    bool WaitForIdle() {
        return WaitFor([this] { return dlg->IsRunOver(); }, 30000) &&
               // A run that saved its finds names the file after "已停止!".
               WaitFor([this] { return Pane(0).startsWith(QStringLiteral("已停止!")); });
    }
    std::string Cell(int row, int column) const {
        const gui::ResultsModel* model = window->Results();
        return model->data(model->index(row, column)).toString().toStdString();
    }

    FakeEngine engine;
    std::optional<ScopedProxyEnv> env;
};

TEST_F(WindowRunThreadTest, NextLevelRunOnBothEnginesFillsTheListTheCsvFileAndTheProgress) {
    const std::string keywords = TempPath("keywords.txt");
    WriteLines(keywords, {"K", "邮箱"});
    OpenShown();
    auto* additions = Widget<QPlainTextEdit>(IDC_EDIT_ADDITIONWORD);
    QTest::keyClicks(additions, "A");
    Click(IDC_CHK_GOOGLEHK);
    Click(IDC_RADIO_NEXTLEVEL);
    Click(IDC_RADIO_CSV);
    Type(IDC_EDIT_OUTPUTPATH, QString::fromStdString(TempPath("#firstkeyword#_out.csv")));
    Type(IDC_EDIT_THREADCOUNT, "1");
    ChooseNext(keywords);
    Click(IDC_BTN_IMPORT);
    Click(IDC_BTN_START);
    ASSERT_TRUE(WaitForIdle());

    // One worker: each results page, then its links, in the sequencer's order.
    std::vector<std::string> expected;
    for (const std::string& url : ExpectedSearchUrls({"K", Gb("邮箱")}, {"A"}, true, true)) {
        expected.push_back(url);
        for (const std::string& link : engine.LinksOf(url)) expected.push_back(link);
    }
    ASSERT_EQ(expected.size(), 2u * 2u * 2u * 8u * 3u);
    EXPECT_EQ(engine.Requests(), expected);

    // 192 finds, the list's limit of 1000 not reached: one row each, numbered in order.
    ASSERT_TRUE(WaitFor([&] { return window->Results()->rowCount() == 192; }));
    std::string csv = "\xEF\xBB\xBFID,邮箱地址,页面标题,来源页面\r\n";  // new: UTF-8
    for (int row = 0; row < 192; ++row) {
        const std::string& url = expected[static_cast<size_t>(row)];
        EXPECT_EQ(Cell(row, 0), std::to_string(row + 1));
        EXPECT_EQ(Cell(row, 1), FakeEngine::ExpectedAddress(url));
        EXPECT_EQ(Cell(row, 3), url);
        csv += Cell(row, 0) + "," + Cell(row, 1) + "," + Cell(row, 2) + "," + url + "\r\n";
    }
    EXPECT_EQ(Cell(0, 2), "k_百度搜索");
    EXPECT_EQ(Cell(1, 2), "第1号公司 - 联系我们");  // UTF-8 page
    EXPECT_EQ(Cell(2, 2), "第2号公司 - 联系我们");  // GBK page
    EXPECT_EQ(Cell(48, 2), "k a_百度搜索");
    EXPECT_EQ(Cell(24, 2), "k - google 搜索");
    EXPECT_EQ(ReadFile(TempPath("K_out.csv")), csv);

    ChooseNext(TempPath("run.progress"));
    Click(IDC_BTN_SAVEPROGRESS);
    EXPECT_EQ(Pane(0),
              QStringLiteral("进度保存完成! ") + QString::fromStdString(TempPath("run.progress")));
    EXPECT_EQ(ReadFile(TempPath("run.progress")),
              "[VivoZurevirProgress]\r\nKeywordFilePath=" + keywords +
                  "\r\nKeyIndex=1\r\nKeywordsCleaned=1\r\n");
}

TEST_F(WindowRunThreadTest, StoppedRunIsSavedRestoredInANewWindowAndContinued) {
    const std::vector<std::string> keywords = {"K0", "K1", "K2", "K3"};
    const std::string keywordFile = TempPath("keywords.txt");
    WriteLines(keywordFile, keywords);
    const std::string progress = TempPath("run.progress");
    const std::string k2 = ExpectedSearchUrls({"K2"}, {}, true, false)[0];
    engine.Hold([k2](const std::string& url) { return url == k2; });

    // Stopped while the first page of K2 is being fetched: that page is finished, no other asked.
    OpenShown();
    Click(IDC_RADIO_TXT);
    Type(IDC_EDIT_OUTPUTPATH, QString::fromStdString(TempPath("#firstkeyword#.txt")));
    Type(IDC_EDIT_THREADCOUNT, "1");
    ChooseNext(keywordFile);
    Click(IDC_BTN_IMPORT);
    Click(IDC_BTN_START);
    ASSERT_TRUE(engine.WaitForRequests(17, 20s));
    Click(IDC_BTN_STOP);
    engine.Release();
    ASSERT_TRUE(WaitForIdle());
    std::vector<std::string> firstRun = ExpectedSearchUrls(keywords, {}, true, false);
    firstRun.resize(17);
    EXPECT_EQ(engine.Requests(), firstRun);

    // The text file holds each address once, in the order found.
    ASSERT_TRUE(WaitFor([&] { return window->Results()->rowCount() == 17; }));
    std::string text;
    for (int row = 0; row < 17; ++row) {
        const std::string address = Cell(row, 1) + "\r\n";
        if (text.find(address) == std::string::npos) text += address;
    }
    EXPECT_EQ(ReadFile(TempPath("K0.txt")), text);

    ChooseNext(progress);
    Click(IDC_BTN_SAVEPROGRESS);
    EXPECT_EQ(ReadFile(progress), "[VivoZurevirProgress]\r\nKeywordFilePath=" + keywordFile +
                                      "\r\nKeyIndex=2\r\nKeywordsCleaned=1\r\n");
    ASSERT_TRUE(window->close());
    window.reset();
    dlg.reset();

    // A new window, as after a restart, continues from the saved keyword.
    engine.ClearRequests();
    OpenShown();
    Type(IDC_EDIT_OUTPUTPATH, QString::fromStdString(TempPath("#firstkeyword#.txt")));
    ChooseNext(progress);
    Click(IDC_BTN_LOADPROGRESS);
    EXPECT_EQ(Widget<QLabel>(IDC_STATIC_SEARCHED)->text(), QStringLiteral("3"));
    EXPECT_EQ(Widget<QLabel>(IDC_STATIC_TOTAL)->text(), QStringLiteral("4"));
    EXPECT_EQ(Widget<QLineEdit>(IDC_EDIT_THREADCOUNT)->text(), QStringLiteral("1"));
    Click(IDC_BTN_START);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(engine.Requests(), ExpectedSearchUrls(keywords, {}, true, false, 2));
    EXPECT_TRUE(WaitFor([&] { return window->Results()->rowCount() == 16; }));
}

// The browser profile, the window's default: the five engines ticked through their check boxes
// are searched in kind order over https (the engine's certificate trusted through the dialog's
// fetch options), one find on each results page, shown in the list.
TEST_F(WindowRunThreadTest, BrowserProfileRunOverTheFiveEnginesTickedInTheWindow) {
    WriteSettings({});  // no stored profile: the default
    OpenShown();
    dlg->m_options.fetch.caFile = engine.CaFile();
    dlg->m_options.searchIntervalMs = 0;  // pacing would let another engine go first
    for (int id : {IDC_CHK_SOGOU, IDC_CHK_GOOGLEHK, IDC_CHK_SO360, IDC_CHK_BING}) Click(id);
    ASSERT_TRUE(Widget<QAbstractButton>(IDC_CHK_BAIDU)->isChecked());
    Click(IDC_CHK_SAVETOFILE);
    Type(IDC_EDIT_THREADCOUNT, "1");
    const std::string keywords = TempPath("keywords.txt");
    WriteLines(keywords, {"邮箱"});
    ChooseNext(keywords);
    Click(IDC_BTN_IMPORT);
    Click(IDC_BTN_START);
    ASSERT_TRUE(WaitForIdle());

    std::vector<std::string> expected;
    for (int kind : {kEngineBaidu, kEngineGoogleHk, kEngineBing, kEngineSo360, kEngineSogou})
        for (const std::string& url : ExpectedEngineUrls(Gb("邮箱"), kind, true))
            expected.push_back(url);
    EXPECT_EQ(engine.Requests(), expected);
    ASSERT_TRUE(WaitFor([&] { return window->Results()->rowCount() == 40; }));
    for (int row = 0; row < 40; ++row) {
        const std::string& url = expected[static_cast<size_t>(row)];
        EXPECT_EQ(Cell(row, 1), FakeEngine::ExpectedAddress(url));
        EXPECT_EQ(Cell(row, 2), FakeEngine::ExpectedTitle(url));
        EXPECT_EQ(Cell(row, 3), url);
    }
    EXPECT_EQ(Cell(39, 2), "邮箱 - 搜狗搜索");
}

}  // namespace
