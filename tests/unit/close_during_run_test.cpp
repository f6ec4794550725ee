// Closing the window while 100 workers fetch from a slow engine: the close ends within its bound,
// the settings are saved (where they can be), and every record shown is in the output file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/headless_dialog.h"
#include "shell/message_map.h"
#include "shell/settings.h"
#include "support/dialog_options.h"
#include "support/fake_engine.h"
#include "support/gbk_literals.h"
#include "support/proxy_env.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

struct CloseCase {
    const char* name;
    bool settingsWritable;
};

class CloseDuringRunThreadTest : public ::testing::TestWithParam<CloseCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.Start());
        env.emplace(engine.ProxyUrl(), engine.ProxyUrl());  // before the first worker starts
        // Every answer takes a while, so that most of the 100 workers are inside a fetch.
        engine.SetDelay(300ms);
        tmp.Write("blocker", "a file where the settings folder should be");
        // The fake engine's plain HTTP pages; the settings loaded chose the default.
        dlg.m_options.requestProfile = RequestProfile::kClassic;
    }

    CollectOptions Options() const {
        CollectOptions options = WithSettingsFile(
            tmp.File(GetParam().settingsWritable ? "config/Setting.ini" : "blocker/Setting.ini"));
        // Closing must never fall back on ending the process: that would end the test as well.
        options.beforeEndProcess = [] {
            std::fputs("closing outlived its bound: the process would end here\n", stderr);
            std::abort();
        };
        return options;
    }
    void TearDown() override {
        dlg.ShutdownWorkers(10s);
        engine.Stop();
        env.reset();
    }

    TempFolder tmp;
    FakeEngine engine;
    std::optional<ScopedProxyEnv> env;
    HeadlessDialog headless{Options()};
    CCollectDlg& dlg = headless.dlg;
    ScriptedModalHost& host = headless.host;
};

TEST_P(CloseDuringRunThreadTest, EndsWithinTheBoundKeepingSettingsAndEveryRecord) {
    std::vector<std::string> keywords;
    for (int k = 0; k < 20; ++k) keywords.push_back("kw" + std::to_string(k));
    dlg.SetKeywords(keywords);
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "100");
    dlg.SetDlgItemText(IDC_EDIT_ADDITIONWORD, "A\r\nB");
    ClickToState(dlg, IDC_CHK_GOOGLEHK, true);
    ClickControl(dlg, IDC_RADIO_NEXTLEVEL);
    ClickControl(dlg, IDC_RADIO_CSV);
    dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, Gbk(tmp.File("#firstkeyword#_out.csv")));
    dlg.OnStart();
    ASSERT_TRUE(host.Messages().empty());

    // Close once finds are coming in and the engine has many requests waiting.
    const auto deadline = Clock::now() + 60s;
    while ((dlg.GetDlgItemText(IDC_STATIC_MAILCOUNT).str().size() < 3 ||
            engine.RequestCount() < 300) &&
           Clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    const Clock::time_point start = Clock::now();
    dlg.OnClose();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(seconds, 5.0);
    std::printf("close took %.3f s with %zu requests made\n", seconds, engine.RequestCount());
    ASSERT_TRUE(dlg.IsRunOver());

    // The saved options come back at the next start.
    CCollectDlg next(WithSettingsFile(dlg.Options().settingsFile));
    PersistSettings(next, false);
    if (GetParam().settingsWritable) {
        EXPECT_EQ(next.GetDlgItemText(IDC_EDIT_ADDITIONWORD), "A\r\nB");
        EXPECT_EQ(next.IsDlgButtonChecked(IDC_RADIO_NEXTLEVEL), 1);
        EXPECT_EQ(next.IsDlgButtonChecked(IDC_RADIO_CSV), 1);
        EXPECT_EQ(next.IsDlgButtonChecked(IDC_CHK_GOOGLEHK), 1);
    } else {
        EXPECT_EQ(next.GetDlgItemText(IDC_EDIT_ADDITIONWORD), "");
        EXPECT_EQ(tmp.Read("blocker"), "a file where the settings folder should be");
    }

    // The file holds records 1 to the last one counted, in order, and each row still in the list
    // is there exactly as shown.
    const std::vector<std::string> lines = Lines(tmp.Read("kw0_out.csv"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "\xEF\xBB\xBFID,邮箱地址,页面标题,来源页面");  // a new file: UTF-8
    const int count = dlg.m_mailCount;
    EXPECT_GT(count, 0);
    ASSERT_EQ(static_cast<int>(lines.size()), count + 1);
    for (int id = 1; id <= count; ++id)
        ASSERT_TRUE(lines[static_cast<size_t>(id)].starts_with(std::to_string(id) + ",")) << id;
    for (int r = 0; r < dlg.Surface().RowCount(); ++r) {
        const int id = std::atoi(dlg.Surface().RowText(r, 0).GetString());
        ASSERT_GE(id, 1);
        ASSERT_LE(id, count);
        std::string row = dlg.Surface().RowText(r, 0).str();
        for (int column = 1; column < 4; ++column)
            row += "," + dlg.Surface().RowText(r, column).str();
        EXPECT_EQ(lines[static_cast<size_t>(id)], Utf8(CString(row)));
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, CloseDuringRunThreadTest,
                         ::testing::Values(CloseCase{"writable", true},
                                           CloseCase{"blocked_by_a_file", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
