// The output file as the results list feeds it: every record shown reaches the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "platform/scripted_modal_host.h"
#include "shell/collect_dlg.h"
#include "shell/message_map.h"
#include "support/dialog_options.h"
#include "support/file_size_limit.h"
#include "support/gbk_literals.h"
#include "support/surface_recorder.h"
#include "support/temp_folder.h"

namespace {

// The IDs of a CSV output file's rows, heading left out.
std::vector<int> IdsOf(const std::string& csv) {
    std::vector<int> ids;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);  // heading
    while (std::getline(in, line)) ids.push_back(std::stoi(line.substr(0, line.find(','))));
    return ids;
}

class ResultOutputTest : public ::testing::Test {
protected:
    ResultOutputTest() {
        dlg.Surface().SetModalHost(&host);
        dlg.m_keywords.Add("k");
        ClickToState(dlg, IDC_CHK_SAVETOFILE, true);
        ClickControl(dlg, IDC_RADIO_CSV);
    }

    void StartInto(const char* name) {
        dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, CString(tmp.File(name)));
        ASSERT_TRUE(dlg.PrepareRunOutput());
    }

    TempFolder tmp;
    ScriptedModalHost host;
    CCollectDlg dlg{WithSettingsFile(tmp.File("Setting.ini"))};  // closing saves the settings
};

TEST_F(ResultOutputTest, NothingIsLostWhenTheListEmptiesItself) {
    StartInto("#firstkeyword#.csv");
    constexpr int kRecords = 2500;
    for (int i = 0; i < kRecords; ++i)
        dlg.AddResultRow(FormatText("a%d@x.cn", i), "title", "http://x.cn/");
    EXPECT_EQ(dlg.m_list.GetItemCount(), kRecords % 1000);
    dlg.OnClose();
    std::vector<int> expected(kRecords);
    for (int i = 0; i < kRecords; ++i) expected[static_cast<size_t>(i)] = i + 1;
    EXPECT_EQ(IdsOf(tmp.Read("k.csv")), expected);
}

// A full disk loses the records that do not fit, never a row of the list, and says so once.
TEST_F(ResultOutputTest, AFailedWriteIsToldOnceAndTheListGoesOn) {
    SurfaceRecorder recorder;
    dlg.Surface().SetObserver(&recorder);
    StartInto("#firstkeyword#.csv");
    {
        ScopedFileSizeLimit full(200);
        for (int i = 0; i < 20; ++i)
            dlg.AddResultRow(FormatText("a%d@x.cn", i), "title", "http://x.cn/");
    }
    EXPECT_EQ(dlg.m_list.GetItemCount(), 20);
    EXPECT_EQ(recorder.PaneLog(0), std::vector<std::string>{Gbk("结果文件写入失败!").str()});
    dlg.Surface().SetObserver(nullptr);
    const std::vector<int> written = IdsOf(tmp.Read("k.csv"));
    ASSERT_FALSE(written.empty());
    EXPECT_LT(written.size(), 20u);
    for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(written[i], static_cast<int>(i) + 1);
}

class ResultOutputThreadTest : public ResultOutputTest {};

// Workers keep reporting while a new Start swaps the file: every record lands in exactly one of
// the two files, each in ID order.
TEST_F(ResultOutputThreadTest, RecordsSurviveAFileSwapDuringReports) {
    StartInto("first.csv");
    constexpr int kWorkers = 4;
    constexpr int kPerWorker = 400;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([this, w] {
            for (int i = 0; i < kPerWorker; ++i)
                dlg.AddResultRow(FormatText("w%d-%d@x.cn", w, i), "t", "http://x.cn/");
        });
    while (dlg.m_list.GetItemCount() < 200) std::this_thread::yield();
    StartInto("second.csv");
    for (std::thread& t : workers) t.join();
    dlg.OnClose();

    const std::vector<int> first = IdsOf(tmp.Read("first.csv"));
    const std::vector<int> second = IdsOf(tmp.Read("second.csv"));
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
    EXPECT_TRUE(std::is_sorted(second.begin(), second.end()));
    std::vector<int> all = first;
    all.insert(all.end(), second.begin(), second.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), static_cast<size_t>(kWorkers * kPerWorker));
    for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], static_cast<int>(i) + 1);
}

}  // namespace
