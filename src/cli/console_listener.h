// What the console takes from a run as it goes: every find, the messages to print, the job
// reached and the end, queued by the run's threads and printed by the main loop, so that a worker
// never waits for a terminal or a pipe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "run/run_listener.h"

class ConsoleListener : public RunListener {
public:
    void RunStarted(const std::vector<int>& engines) override;
    void JobStarted(const JobNote& job) override;
    void Found(std::span<const Find> finds) override;
    void BackedOff(const BackOffNotice& notice) override;
    void OutputFailed(const std::string& place) override;
    void RunEnded(const RunSummary& summary) override;

    struct Batch {
        std::vector<Find> finds;
        std::vector<std::string> messages;  // UTF-8, in the order they came
        std::optional<JobNote> job;         // the results page a worker started last
        std::optional<RunSummary> end;
    };
    // Waits until something is queued or the timeout passes, then takes everything queued.
    Batch Take(std::chrono::milliseconds timeout);

private:
    void Message(std::string text);

    std::mutex m_mutex;
    std::condition_variable m_queued;
    Batch m_batch;
};
