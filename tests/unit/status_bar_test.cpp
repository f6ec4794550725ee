// The four status panes: their first texts, and updates from many threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shell/headless_dialog.h"
#include "support/gbk_literals.h"

namespace {

TEST(StatusBarTest, AfterOpeningPaneZeroReadsNotStartedAndTheOthersAreEmpty) {
    HeadlessDialog headless;
    const CCollectDlg& dlg = headless.dlg;
    EXPECT_EQ(dlg.m_statusBar.GetPaneText(0).str(), Gbk("未开始").str());
    for (int pane = 1; pane <= 3; ++pane) EXPECT_EQ(dlg.m_statusBar.GetPaneText(pane).str(), "");
}

// A query or a link of megabytes (a keyword file of one long line, a hostile page) would otherwise
// be copied into a pane, and into the window, on every job.
TEST(StatusBarTest, APaneKeepsOneKibibyteCutAtACharacterBoundary) {
    CCollectDlg dlg;
    const std::string chinese = Gbk("中").str();
    std::string wide = "a";
    while (wide.size() < 5000) wide += chinese;  // characters start at 1, 3, ..., never at 1024
    const struct {
        std::string text;
        std::string kept;
    } cases[] = {
        {std::string(1024, 'x'), std::string(1024, 'x')},
        {std::string(50u << 20, 'x'), std::string(1024, 'x')},
        {wide, wide.substr(0, 1023)},
    };
    for (const auto& c : cases) {
        dlg.SetStatusText(3, c.text);
        EXPECT_EQ(dlg.m_statusBar.GetPaneText(3).str(), c.kept) << c.text.size();
    }
}

// Plays the window's part: every pane change is posted to the user-interface thread's queue,
// never waited for, and applied there in order. It also logs the order in which the texts were
// given, as the notices carry them.
class PostingWindow : public SurfaceObserver {
public:
    void ControlChanged(int) override {}
    void RowsAppended(std::span<const RowTexts>) override {}
    void RowsCleared() override {}
    void TimerChanged(bool) override {}
    void PaneChanged(int pane, const CString& text) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_given[pane].push_back(text.str());
        m_queue.emplace_back(pane, text.str());
    }

    // The user-interface thread applies what was posted.
    void Drain() {
        std::deque<std::pair<int, std::string>> batch;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            batch.swap(m_queue);
        }
        for (auto& [pane, text] : batch) m_shown[pane] = std::move(text);
    }

    std::vector<std::string> Given(int pane) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_given.find(pane);
        return it == m_given.end() ? std::vector<std::string>() : it->second;
    }
    const std::string& Shown(int pane) { return m_shown[pane]; }

private:
    mutable std::mutex m_mutex;
    std::map<int, std::vector<std::string>> m_given;
    std::deque<std::pair<int, std::string>> m_queue;
    std::map<int, std::string> m_shown;  // the user-interface thread's own
};

TEST(StatusBarThreadTest, PanesKeepTheOrderOfEachThreadWhileTheUserInterfaceSetsPaneZero) {
    constexpr int kWorkers = 8;
    constexpr int kUpdatesPerWorker = 1500;
    CCollectDlg dlg;
    PostingWindow window;
    dlg.Surface().SetObserver(&window);

    std::atomic<int> running{kWorkers};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < kUpdatesPerWorker; ++i)
                dlg.SetStatusText(1 + i % 3, FormatText("%d:%d", w, i));
            --running;
        });
    }
    // The user-interface thread keeps handling its queue and setting pane 0 while the workers
    // write; a pane update of its own must never wait for them.
    const CString stopping = Gbk("等待停止...");
    int uiUpdates = 0;
    while (running.load() > 0) {
        dlg.SetStatusText(0, uiUpdates % 2 ? stopping : CString(Gbk("运行中...")));
        window.Drain();
        ++uiUpdates;
    }
    dlg.SetStatusText(0, stopping);
    for (std::thread& t : workers) t.join();
    window.Drain();

    for (int pane = 1; pane <= 3; ++pane) {
        const std::vector<std::string> given = window.Given(pane);
        // Nothing lost: every text given for the pane is there.
        size_t expectedCount = 0;
        for (int i = 0; i < kUpdatesPerWorker; ++i) expectedCount += (1 + i % 3 == pane);
        ASSERT_EQ(given.size(), expectedCount * kWorkers) << "pane " << pane;
        // Each thread's texts for the pane appear in the order it gave them.
        std::vector<int> last(kWorkers, -1);
        for (const std::string& text : given) {
            int w = -1, i = -1;
            ASSERT_EQ(std::sscanf(text.c_str(), "%d:%d", &w, &i), 2) << text;
            EXPECT_GT(i, last[static_cast<size_t>(w)]) << "pane " << pane << ": " << text;
            last[static_cast<size_t>(w)] = i;
        }
        // The window ends showing the last text given, as the surface holds it.
        EXPECT_EQ(window.Shown(pane), given.back());
        EXPECT_EQ(dlg.m_statusBar.GetPaneText(pane).str(), given.back());
    }
    EXPECT_EQ(window.Shown(0), stopping.str());
    EXPECT_EQ(dlg.m_statusBar.GetPaneText(0).str(), stopping.str());
    EXPECT_EQ(window.Given(0).size(), static_cast<size_t>(uiUpdates + 1));
}

}  // namespace
