// The output file as the results list feeds it: every record shown reaches the file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <sstream>
#include <thread>

#include "io/output_writer.h"
#include "platform/file_system.h"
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

TEST_F(ResultOutputTest, EveryRecordReachesTheFileAndTheList) {
    StartInto("#firstkeyword#.csv");
    constexpr int kRecords = 2500;
    for (int i = 0; i < kRecords; ++i)
        dlg.AddResultRow(FormatText("a%d@x.cn", i), "title", "http://x.cn/");
    EXPECT_EQ(dlg.m_list.GetItemCount(), kRecords);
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
    const std::string told = "结果文件写入失败：" + tmp.File("k.csv") + "（文件过大）";
    EXPECT_EQ(recorder.PaneLog(0), std::vector<std::string>{Gbk(told).str()});
    dlg.Surface().SetObserver(nullptr);
    const std::vector<int> written = IdsOf(tmp.Read("k.csv"));
    ASSERT_FALSE(written.empty());
    EXPECT_LT(written.size(), 20u);
    for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(written[i], static_cast<int>(i) + 1);
}

// What a console prints: the ID of every row as its notice comes, straight to a descriptor.
class ShownIds : public SurfaceObserver {
public:
    explicit ShownIds(int fd) : m_fd(fd) {}
    void ControlChanged(int) override {}
    void PaneChanged(int, const CString&) override {}
    void RowAppended(const ResultRow& row) override {
        (void)WriteAll(m_fd, row.cells[0].str() + "\n");
    }
    void RowsCleared() override {}
    void TimerChanged(bool) override {}

private:
    int m_fd;
};

std::vector<int> IdsRead(int fd) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    std::vector<int> ids;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) ids.push_back(std::stoi(line));
    return ids;
}

// The process is killed while the 7th record is being written (a child process stands for it):
// every find shown before that moment is in the file, and the 7th was never shown.
TEST_F(ResultOutputTest, AKillWhileWritingLeavesNoShownFindOutOfTheFile) {
    StartInto("#firstkeyword#.csv");
    constexpr int kKilledAt = 7;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        ShownIds shown(fds[1]);
        dlg.Surface().SetObserver(&shown);
        SetBeforeRecordWriteHookForTesting([](int id) {
            if (id == kKilledAt) raise(SIGKILL);
        });
        for (int i = 0; i < 20; ++i)
            dlg.AddResultRow(FormatText("a%d@x.cn", i), "title", "http://x.cn/");
        _exit(0);
    }
    close(fds[1]);
    const std::vector<int> shown = IdsRead(fds[0]);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const std::vector<int> before = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(shown, before);
    EXPECT_EQ(IdsOf(tmp.Read("k.csv")), before);
}

struct FullDiskCase {
    const char* name;
    bool csv;
    rlim_t room;  // bytes the file may grow to
};

class FullDiskTest : public ResultOutputTest, public ::testing::WithParamInterface<FullDiskCase> {};

// Every record the file did not take is counted and the file and the reason are named; the file
// ends with whole records, and the list shows every find all the same.
TEST_P(FullDiskTest, CountsTheRecordsNotWrittenAndNamesFileAndReason) {
    SurfaceRecorder recorder;
    dlg.Surface().SetObserver(&recorder);
    if (!GetParam().csv) ClickControl(dlg, IDC_RADIO_TXT);
    const char* name = GetParam().csv ? "k.csv" : "k.txt";
    StartInto(name);
    {
        ScopedFileSizeLimit full(GetParam().room);
        for (int i = 0; i < 20; ++i)
            dlg.AddResultRow(FormatText("a%d@x.cn", i), "title", "http://x.cn/");
    }
    dlg.Surface().SetObserver(nullptr);
    EXPECT_EQ(dlg.m_list.GetItemCount(), 20);
    const std::string text = tmp.Read(name);
    const size_t written = GetParam().csv
                               ? IdsOf(text).size()
                               : static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_TRUE(text.empty() || text.ends_with("\r\n")) << "a torn record was left";
    const OutputLoss loss = dlg.LostOutput();
    EXPECT_EQ(loss.records, 20 - static_cast<int>(written));
    EXPECT_GT(loss.records, 0);
    const std::string where = tmp.File(name) + "（文件过大）";
    EXPECT_EQ(loss.where, Gbk(where));
    EXPECT_EQ(recorder.PaneLog(0),
              std::vector<std::string>{Gbk("结果文件写入失败：" + where).str()});
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDiskTest,
                         ::testing::Values(FullDiskCase{"csv", true, 300},
                                           // Nothing at all fits: the text file stays empty.
                                           FullDiskCase{"text_nothing_fits", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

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
