// The finds of a run on their way out: numbered, written to the output file, then shown. The
// dialog listens, as in the window, so that the list and the panes are seen as the user sees them.
#include "run/find_reporter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <sstream>
#include <thread>

#include "io/output_writer.h"
#include "platform/file_system.h"
#include "shell/collect_dlg.h"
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

std::string Address(int i) {
    return "a" + std::to_string(i) + "@x.cn";
}

// A run's finds reported straight into its reporter, the dialog listening.
class FindReporterTest : public ::testing::Test {
protected:
    void Open(const char* name, bool csv = true) {
        OutputSettings output{true, tmp.File(name), !csv};
        std::string tried, reason;
        ASSERT_TRUE(finds.Open(output, "k", &tried, &reason)) << tried << reason;
    }
    void Report(int n, int from = 0) {
        for (int i = from; i < from + n; ++i) {
            finds.Report(Address(i), "title", "http://x.cn/", nullptr);
            events.Deliver();
        }
    }

    TempFolder tmp;
    CCollectDlg dlg;
    EventStrand events{&dlg, [] { return RunCounts(); }};
    FindReporter finds{events};
};

TEST_F(FindReporterTest, EveryRecordReachesTheFileAndTheList) {
    Open("#firstkeyword#.csv");
    constexpr int kRecords = 2500;
    Report(kRecords);
    EXPECT_EQ(dlg.m_list.GetItemCount(), kRecords);
    EXPECT_EQ(finds.Finish(), tmp.File("k.csv"));
    std::vector<int> expected(kRecords);
    for (int i = 0; i < kRecords; ++i) expected[static_cast<size_t>(i)] = i + 1;
    EXPECT_EQ(IdsOf(tmp.Read("k.csv")), expected);
}

// A full disk loses the records that do not fit, never a row of the list, and says so once.
TEST_F(FindReporterTest, AFailedWriteIsToldOnceAndTheListGoesOn) {
    SurfaceRecorder recorder;
    dlg.Surface().SetObserver(&recorder);
    Open("#firstkeyword#.csv");
    {
        ScopedFileSizeLimit full(200);
        Report(20);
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

// What a console prints: the ID of every find as its event comes, straight to a descriptor.
class ShownIds : public RunListener {
public:
    explicit ShownIds(int fd) : m_fd(fd) {}
    void Found(std::span<const Find> finds) override {
        for (const Find& find : finds) (void)WriteAll(m_fd, std::to_string(find.id) + "\n");
    }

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
TEST_F(FindReporterTest, AKillWhileWritingLeavesNoShownFindOutOfTheFile) {
    constexpr int kKilledAt = 7;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        ShownIds shown(fds[1]);
        EventStrand strand(&shown, [] { return RunCounts(); });
        FindReporter reporter(strand);
        std::string tried;
        if (!reporter.Open(OutputSettings{true, tmp.File("#firstkeyword#.csv"), false}, "k",
                           &tried))
            _exit(1);
        SetBeforeRecordWriteHookForTesting([](int id) {
            if (id == kKilledAt) raise(SIGKILL);
        });
        for (int i = 0; i < 20; ++i) {
            reporter.Report(Address(i), "title", "http://x.cn/", nullptr);
            strand.Deliver();
        }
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

class FullDiskTest : public FindReporterTest, public ::testing::WithParamInterface<FullDiskCase> {};

// Every record the file did not take is counted and the file and the reason are named; the file
// ends with whole records, and the list shows every find all the same.
TEST_P(FullDiskTest, CountsTheRecordsNotWrittenAndNamesFileAndReason) {
    SurfaceRecorder recorder;
    dlg.Surface().SetObserver(&recorder);
    const char* name = GetParam().csv ? "k.csv" : "k.txt";
    Open(name, GetParam().csv);
    {
        ScopedFileSizeLimit full(GetParam().room);
        Report(20);
    }
    dlg.Surface().SetObserver(nullptr);
    EXPECT_EQ(dlg.m_list.GetItemCount(), 20);
    const std::string text = tmp.Read(name);
    const size_t written = GetParam().csv
                               ? IdsOf(text).size()
                               : static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_TRUE(text.empty() || text.ends_with("\r\n")) << "a torn record was left";
    EXPECT_EQ(finds.Unwritten(), 20 - static_cast<int>(written));
    EXPECT_GT(finds.Unwritten(), 0);
    const std::string where = tmp.File(name) + "（文件过大）";
    EXPECT_EQ(finds.FailurePlace(), where);
    EXPECT_EQ(recorder.PaneLog(0),
              std::vector<std::string>{Gbk("结果文件写入失败：" + where).str()});
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDiskTest,
                         ::testing::Values(FullDiskCase{"csv", true, 300},
                                           // Nothing at all fits: the text file stays empty.
                                           FullDiskCase{"text_nothing_fits", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The IDs of the finds a listener is told, in the order told; it checks that never two events
// come at once.
class OrderedIds : public RunListener {
public:
    void Found(std::span<const Find> finds) override {
        EXPECT_FALSE(m_inside.exchange(true)) << "two events at once";
        for (const Find& find : finds) m_ids.push_back(find.id);
        m_inside = false;
    }
    std::vector<int> m_ids;
    std::atomic<bool> m_inside{false};
};

class FindReporterThreadTest : public FindReporterTest {};

// Workers report at once: the file holds every record in ID order, and the listener hears of
// them one at a time, in ID order too.
TEST_F(FindReporterThreadTest, ManyWorkersWriteAndAnnounceInIdOrder) {
    OrderedIds heard;
    EventStrand strand(&heard, [] { return RunCounts(); });
    FindReporter reporter(strand);
    std::string tried;
    ASSERT_TRUE(reporter.Open(OutputSettings{true, tmp.File("all.csv"), false}, "k", &tried));
    constexpr int kWorkers = 4;
    constexpr int kPerWorker = 400;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            for (int i = 0; i < kPerWorker; ++i) {
                reporter.Report(Address(w * kPerWorker + i), "t", "http://x.cn/", nullptr);
                strand.Deliver();
            }
        });
    for (std::thread& t : workers) t.join();
    strand.DeliverAll();
    reporter.Finish();
    std::vector<int> expected(kWorkers * kPerWorker);
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i) + 1;
    EXPECT_EQ(IdsOf(tmp.Read("all.csv")), expected);
    EXPECT_EQ(heard.m_ids, expected);
}

}  // namespace
