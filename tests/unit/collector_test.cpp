// The run as an object of its own: what Start refuses and why, the events a listener hears and
// the calls it may make from inside them, and the position a stopped run leaves, driven without
// any dialog against the fake search engine on 127.0.0.1.
#include "run/collector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/expected_search.h"
#include "support/fake_engine.h"
#include "support/proxy_env.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

// The settings of a classic-profile run of ASCII keywords on Baidu, without an output file.
RunSettings Settings(const std::vector<std::string>& keywords, RunMode mode, int threads) {
    RunSettings settings;
    settings.keywords = std::make_shared<const PackedTextList>(KeywordListOf(keywords));
    settings.engines = {kEngineBaidu};
    settings.mode = mode;
    settings.threads = threads;
    settings.requests.profile = RequestProfile::kClassic;
    return settings;
}

// Every event in the order heard. It fails the test when two come at once.
class EventLog : public RunListener {
public:
    void RunStarted(const std::vector<int>&) override { Note("started"); }
    void WorkersChanged(int running) override { Note("workers " + std::to_string(running)); }
    void JobStarted(const JobNote&) override { Note("job"); }
    void Found(std::span<const Find> finds) override {
        Note("find");
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Find& find : finds) ids.push_back(find.id);
    }
    void CountsChanged(const RunCounts&) override { Note("counts"); }
    void RunEnded(const RunSummary& s) override {
        Note("ended");
        std::lock_guard<std::mutex> lock(m_mutex);
        summary = s;
    }

    std::vector<std::string> Events() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

    std::vector<int> ids;
    std::optional<RunSummary> summary;

protected:
    virtual void Inside(const std::string&) {}

private:
    void Note(const std::string& event) {
        EXPECT_FALSE(m_inside.exchange(true)) << "two events at once: " << event;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(event);
        }
        Inside(event);
        m_inside = false;
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
    std::atomic<bool> m_inside{false};
};

struct RefusalCase {
    const char* name;
    RunError::Kind kind;
    // Spoils the settings in the case's way; returns the path the error must name.
    std::string (*spoil)(RunSettings& settings, TempFolder& tmp);
    const char* reason;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class CollectorRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// A refused Start is an error value with its kind, path and reason, shows nothing, starts no
// thread and tells the listener nothing.
TEST_P(CollectorRefusalTest, IsAValueAndChangesNothing) {
    TempFolder tmp;
    RunSettings settings = Settings({"K"}, RunMode::kResultsPages, 4);
    const std::string path = GetParam().spoil(settings, tmp);
    EventLog log;
    Collector collector(&log);
    const std::optional<RunError> error = collector.Start(settings);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, GetParam().kind);
    EXPECT_EQ(error->path, path);
    EXPECT_EQ(error->reason, GetParam().reason);
    EXPECT_FALSE(collector.Running());
    EXPECT_TRUE(collector.Wait(0ms));
    EXPECT_TRUE(log.Events().empty());
    // A log or output file a refused run opened is not left behind.
    EXPECT_FALSE(tmp.Exists("requests.log"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollectorRefusalTest,
    ::testing::Values(
        RefusalCase{"NoKeywords", RunError::kNoKeywords,
                    [](RunSettings& s, TempFolder&) {
                        s.keywords = std::make_shared<const PackedTextList>();
                        return std::string();
                    },
                    ""},
        RefusalCase{"CaFileWithoutCertificates", RunError::kCaFile,
                    [](RunSettings& s, TempFolder& tmp) {
                        s.requests.fetch.caFile = tmp.Write("ca.pem", "no certificate here");
                        return s.requests.fetch.caFile;
                    },
                    "没有证书"},
        RefusalCase{"LogInAMissingFolder", RunError::kRequestLog,
                    [](RunSettings& s, TempFolder& tmp) {
                        s.requests.logFile = tmp.File("none/requests.log");
                        return s.requests.logFile;
                    },
                    "没有那个文件或目录"},
        RefusalCase{"OutputInAFileForAFolder", RunError::kOutputFile,
                    [](RunSettings& s, TempFolder& tmp) {
                        tmp.Write("file", "x");
                        s.requests.logFile = tmp.File("requests.log");
                        s.output = OutputSettings{true, tmp.File("file/#firstkeyword#.txt"), true};
                        return tmp.File("file/K.txt");
                    },
                    "不是目录"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs against the fake engine: every test runs the collector's threads.
class CollectorThreadTest : public ::testing::Test {
protected:
    static FakeEngineOptions Options() {
        FakeEngineOptions options;
        options.baiduResultsPerPage = 3;
        return options;
    }
    CollectorThreadTest() : engine(Options()) {}
    void SetUp() override {
        ASSERT_TRUE(engine.Start());
        env.emplace(engine.ProxyUrl(), engine.ProxyUrl());
    }
    void TearDown() override {
        engine.Release();
        engine.Stop();
        env.reset();
    }

    FakeEngine engine;
    std::optional<ScopedProxyEnv> env;
};

// A listener that reads the run's state and its position from inside every event it hears.
class CuriousLog : public EventLog {
public:
    Collector* collector = nullptr;
    std::atomic<int> reads{0};

private:
    void Inside(const std::string&) override {
        const RunSnapshot snapshot = collector->Snapshot();
        EXPECT_GE(snapshot.counts.finds, 0);
        EXPECT_GE(collector->ResumeKeyword(), 0);
        (void)collector->LastVerdict(kEngineBaidu);
        ++reads;
    }
};

// The contract of run_listener.h: RunStarted first and before Start returns, one event at a
// time, finds in ID order, every worker counted in and out, RunEnded last and delivered once Wait
// says the run is over; a listener may read the run from inside any event.
TEST_F(CollectorThreadTest, EventsComeOneAtATimeInOrderAndTheListenerMayReadTheRun) {
    CuriousLog log;
    Collector collector(&log);
    log.collector = &collector;
    ASSERT_FALSE(collector.Start(Settings({"K1", "K2"}, RunMode::kLinkedPages, 8)));
    ASSERT_FALSE(log.Events().empty());
    EXPECT_EQ(log.Events().front(), "started");
    ASSERT_TRUE(collector.Wait(60s));

    const std::vector<std::string> events = log.Events();
    EXPECT_EQ(events.back(), "ended");
    EXPECT_EQ(std::count(events.begin(), events.end(), "ended"), 1);
    // Results pages and their links: 2 keywords x 8 pages x (1 + 3), one find each.
    const int pages = 2 * 8 * 4;
    EXPECT_EQ(std::count(events.begin(), events.end(), "job"), pages);
    std::vector<int> expected(pages);
    for (int i = 0; i < pages; ++i) expected[static_cast<size_t>(i)] = i + 1;
    EXPECT_EQ(log.ids, expected);
    // The workers' count goes up to at most 8 and back to 0 before the end.
    int running = 0;
    for (const std::string& e : events)
        if (e.starts_with("workers ")) {
            running = std::stoi(e.substr(8));
            EXPECT_LE(running, 8);
        }
    EXPECT_EQ(running, 0);
    EXPECT_EQ(log.reads.load(), static_cast<int>(events.size()));
    ASSERT_TRUE(log.summary.has_value());
    EXPECT_EQ(log.summary->counts.finds, pages);
    EXPECT_EQ(log.summary->resumeKeyword, 1);  // exhausted at the last keyword
    EXPECT_FALSE(log.summary->aborted);
    EXPECT_EQ(engine.RequestCount(), static_cast<size_t>(pages));
}

// A listener that stops the run as soon as its first worker begins.
class StoppingLog : public EventLog {
public:
    Collector* collector = nullptr;

private:
    void Inside(const std::string& event) override {
        if (event == "workers 1") collector->Stop();
    }
};

// Stop from inside an event: the worker that told it, and every worker that begins after it,
// ends without asking for a page; the run then ends as any other, and keeps its position.
TEST_F(CollectorThreadTest, AListenerThatStopsTheRunAsItBeginsEndsItWithoutARequest) {
    StoppingLog log;
    Collector collector(&log);
    log.collector = &collector;
    RunSettings settings = Settings({"K1", "K2", "K3"}, RunMode::kLinkedPages, 20);
    settings.startKeyword = 1;
    ASSERT_FALSE(collector.Start(settings));
    ASSERT_TRUE(collector.Wait(30s));
    EXPECT_EQ(engine.RequestCount(), 0u);
    ASSERT_TRUE(log.summary.has_value());
    EXPECT_EQ(log.summary->resumeKeyword, 1);
    EXPECT_EQ(log.summary->counts.ResultsRequested(), 0);
}

// The sequence has moved on to the second keyword, but a page the first one's results link to was
// cut short by Abort: the first keyword is not finished, and a resumed run starts there.
TEST_F(CollectorThreadTest, ALinkedPageCutShortLeavesItsKeywordUnfinished) {
    RunSettings settings = Settings({"K1", "K2"}, RunMode::kLinkedPages, 2);
    settings.pagesPerKeyword = 1;
    const std::string first = ExpectedSearchUrls({"K1"}, {}, true, false)[0];
    const std::string second = ExpectedSearchUrls({"K2"}, {}, true, false)[0];
    const std::string held = engine.LinksOf(first)[0];
    engine.Hold([held](const std::string& url) { return url == held; });
    EventLog log;
    Collector collector(&log);
    ASSERT_FALSE(collector.Start(settings));
    // The other worker fetches the rest of K1's links, then K2's results page.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    for (;;) {
        const std::vector<std::string> requests = engine.Requests();
        if (std::find(requests.begin(), requests.end(), second) != requests.end()) break;
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(collector.Snapshot().keyword, 1);
    EXPECT_EQ(collector.ResumeKeyword(), 0);
    collector.Abort();
    ASSERT_TRUE(collector.Wait(30s));
    ASSERT_TRUE(log.summary.has_value());
    EXPECT_TRUE(log.summary->aborted);
    EXPECT_EQ(log.summary->resumeKeyword, 0);
}

// Start is refused while a run is going on, and takes the next run once it has ended.
TEST_F(CollectorThreadTest, OneRunAtATime) {
    engine.Hold([](const std::string&) { return true; });
    Collector collector;
    ASSERT_FALSE(collector.Start(Settings({"K"}, RunMode::kResultsPages, 1)));
    ASSERT_TRUE(engine.WaitForRequests(1, 10s));
    const std::optional<RunError> busy =
        collector.Start(Settings({"K"}, RunMode::kResultsPages, 1));
    ASSERT_TRUE(busy.has_value());
    EXPECT_EQ(busy->kind, RunError::kRunning);
    EXPECT_FALSE(collector.Wait(20ms));
    collector.Stop();
    engine.Release();
    ASSERT_TRUE(collector.Wait(30s));
    EXPECT_EQ(collector.Snapshot().counts.ResultsRequested(), 1);
    EXPECT_FALSE(collector.Start(Settings({"K"}, RunMode::kResultsPages, 1)));
    ASSERT_TRUE(collector.Wait(30s));
    EXPECT_EQ(collector.Snapshot().counts.ResultsRequested(), 8);
}

}  // namespace
