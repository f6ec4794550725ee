// The run's events on their way to the listener: finds queued one after another arrive in one
// batch, every other event keeps its place, and no event is left behind when the thread that
// queued it returns from delivering.
#include "run/event_strand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

Find FindOf(int id, std::string address = "a@b.cn") {
    Find find;
    find.id = id;
    find.address = std::move(address);
    find.title = "t";
    find.url = "http://b.cn/";
    return find;
}

// Every event as heard: a batch of finds as its IDs. It fails the test when two come at once.
class Heard : public RunListener {
public:
    void WorkersChanged(int running) override { Note("workers " + std::to_string(running)); }
    void Found(std::span<const Find> finds) override {
        std::string ids;
        for (const Find& find : finds) {
            ids += " " + std::to_string(find.id);
            addresses.push_back(find.address);
        }
        Note("finds" + ids);
    }
    void CountsChanged(const RunCounts&) override { Note("counts"); }

    std::vector<std::string> events;
    std::vector<std::string> addresses;

private:
    void Note(std::string event) {
        EXPECT_FALSE(m_inside.exchange(true)) << "two events at once: " << event;
        events.push_back(std::move(event));
        m_inside = false;
    }
    std::atomic<bool> m_inside{false};
};

TEST(EventStrandTest, FindsInARowComeTogetherAndOtherEventsKeepTheirPlace) {
    Heard heard;
    EventStrand strand(&heard, [] { return RunCounts(); });
    strand.Post(FindOf(1));
    strand.Post(FindOf(2));
    strand.Post(EventStrand::Counts{});
    strand.Post(EventStrand::Counts{});  // one notice stands for both
    strand.Post(FindOf(3));
    strand.PostWorkers(+1);
    strand.Post(FindOf(4));
    strand.Deliver();
    strand.Post(FindOf(5));
    strand.Deliver();
    const std::vector<std::string> expected = {"finds 1 2", "counts",  "finds 3",
                                               "workers 1", "finds 4", "finds 5"};
    EXPECT_EQ(heard.events, expected);
}

class EventStrandThreadTest : public ::testing::Test {};

// Threads queue finds and deliver at once, as workers do: by the time every thread has returned
// from its last Deliver, each find has been heard exactly once, each thread's in its own order,
// never two events at once.
TEST_F(EventStrandThreadTest, NoEventIsLeftBehindWhenItsThreadReturns) {
    constexpr int kThreads = 6;
    constexpr int kPerThread = 2000;
    Heard heard;
    EventStrand strand(&heard, [] { return RunCounts(); });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&strand, t] {
            for (int i = 0; i < kPerThread; ++i) {
                strand.Post(FindOf(0, std::to_string(t) + " " + std::to_string(i)));
                if (i % 50 == 0) strand.Post(EventStrand::Counts{});
                strand.Deliver();
            }
        });
    for (std::thread& thread : threads) thread.join();

    std::map<int, int> next;  // per thread, the find it must have queued next
    for (const std::string& address : heard.addresses) {
        const int t = std::stoi(address.substr(0, address.find(' ')));
        ASSERT_EQ(std::stoi(address.substr(address.find(' ') + 1)), next[t]) << "thread " << t;
        ++next[t];
    }
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kPerThread) << "thread " << t;
}

}  // namespace
