// What the surface promises its observer: one notice per change, carrying what changed, on the
// changing thread, each thread's notices in its own order, whatever lock the caller holds or not.
#include "platform/control_surface.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/gbk_literals.h"

namespace {

// Logs every notice with what it carries, from any thread.
class NoticeLog : public SurfaceObserver {
public:
    explicit NoticeLog(const ControlSurface& surface) : m_surface(surface) {}

    void ControlChanged(int id) override { Add("control " + std::to_string(id)); }
    void PaneChanged(int pane, const CString& text) override {
        // The notice comes after the surface's mutex is released: reading it back cannot block.
        (void)m_surface.GetPane(pane);
        Add("pane " + std::to_string(pane) + " " + text.str());
    }
    void RowsAppended(std::span<const RowTexts> rows) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const RowTexts& row : rows)
            m_rows.push_back(std::string(row[0]) + " " + std::string(row[1]));
    }
    void RowsCleared() override { Add("cleared"); }
    void TimerChanged(bool running) override { Add(running ? "timer on" : "timer off"); }

    std::vector<std::string> Notices() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_notices;
    }
    std::vector<std::string> Rows() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_rows;
    }

private:
    void Add(std::string notice) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_notices.push_back(std::move(notice));
    }

    const ControlSurface& m_surface;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_notices;
    std::vector<std::string> m_rows;
};

ResultRow Row(const std::string& id, const std::string& address) {
    ResultRow row;
    row.cells = {CString(id), CString(address), CString(), CString()};
    return row;
}

TEST(ControlSurfaceTest, EachChangeGivesOneNoticeCarryingWhatChanged) {
    ControlSurface surface;
    surface.AddControl(7, kClassEdit, 0, "a", true);
    NoticeLog log(surface);
    surface.SetObserver(&log);

    surface.SetText(7, "a");  // no change, no notice
    surface.SetText(7, "b");
    surface.SetCheck(7, 1);
    surface.SetCheck(7, 1);
    surface.Enable(7, false);
    surface.SetText(99, "x");  // no such control
    surface.SetPane(2, "job");
    surface.SetPane(2, "job");  // a pane is told every text it is given
    surface.SetPane(0, CString(std::string(5000, 'p')));
    surface.SetTimerRunning(true);
    surface.SetTimerRunning(true);
    surface.ClearRows();
    surface.SetTimerRunning(false);

    const std::vector<std::string> expected = {
        "control 7",
        "control 7",
        "control 7",
        "pane 2 job",
        "pane 2 job",
        "pane 0 " + std::string(ControlSurface::kMaxPaneBytes, 'p'),  // the text as kept
        "timer on",
        "cleared",
        "timer off"};
    EXPECT_EQ(log.Notices(), expected);
    surface.SetObserver(nullptr);
}

// A reader (the window's list) learns of rows by count and reads their cells back; an emptying
// tells it to start again. A surface that keeps no rows still tells the observer every one.
TEST(ControlSurfaceTest, AReaderFollowsTheRowsAndASurfaceWithoutAListKeepsNone) {
    ControlSurface surface;
    RowCursor reader;
    surface.AppendRow(Row("1", "a@b.cn"));
    surface.AppendRow(Row("2", "c@d.cn"));
    RowDelta delta = surface.NewRows(reader);
    EXPECT_FALSE(delta.reset);
    EXPECT_EQ(delta.added, 2u);
    EXPECT_EQ(surface.NewRows(reader).added, 0u);
    EXPECT_EQ(surface.AppendRow(Row("3", "e@f.cn")), 2);
    EXPECT_EQ(surface.NewRows(reader).added, 1u);
    EXPECT_EQ(surface.RowText(2, 1), "e@f.cn");
    EXPECT_EQ((surface.RowCells(1)), (std::array<CString, 4>{"2", "c@d.cn", "", ""}));
    EXPECT_EQ(surface.RowText(3, 1), "");

    surface.ClearRows();
    surface.AppendRow(Row("1", "g@h.cn"));
    delta = surface.NewRows(reader);
    EXPECT_TRUE(delta.reset);
    EXPECT_EQ(delta.added, 1u);
}

class ControlSurfaceThreadTest : public ::testing::Test {};

// Rows appended on many threads at once, one at a time or in batches, with no lock of the
// caller's and the list emptied in between: the observer gets every row exactly once, each
// thread's in its own order.
TEST_F(ControlSurfaceThreadTest, EveryRowReachesTheObserverOnceWithoutTheCallersLock) {
    constexpr int kThreads = 6;
    constexpr int kRowsPerThread = 3000;
    constexpr int kBatch = 7;
    ControlSurface surface;
    NoticeLog log(surface);
    surface.SetObserver(&log);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&surface, t] {
            if (t % 2 == 0) {
                for (int i = 0; i < kRowsPerThread; ++i)
                    surface.AppendRow(Row(std::to_string(t), std::to_string(i)));
                return;
            }
            const std::string id = std::to_string(t);
            for (int first = 0; first < kRowsPerThread; first += kBatch) {
                std::vector<std::string> addresses;
                for (int i = first; i < first + kBatch && i < kRowsPerThread; ++i)
                    addresses.push_back(std::to_string(i));
                std::vector<RowTexts> rows;
                for (const std::string& address : addresses) rows.push_back({id, address, "", ""});
                surface.AppendRows(rows);
            }
        });
    int clears = 0;
    while (surface.RowCount() < kThreads * kRowsPerThread / 2 && clears < 1000) {
        surface.ClearRows();
        ++clears;
    }
    for (std::thread& thread : threads) thread.join();
    surface.SetObserver(nullptr);

    std::map<int, int> next;  // per thread, the row it must report next
    for (const std::string& row : log.Rows()) {
        const int t = std::stoi(row.substr(0, row.find(' ')));
        const int i = std::stoi(row.substr(row.find(' ') + 1));
        ASSERT_EQ(i, next[t]) << "thread " << t;
        ++next[t];
    }
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kRowsPerThread) << "thread " << t;
    EXPECT_EQ(log.Notices().size(), static_cast<size_t>(clears));  // one per emptying
}

}  // namespace
