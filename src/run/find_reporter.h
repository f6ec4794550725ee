// The finds of a run: each numbered, its record written to the output file, then announced, all
// in the order of the numbers. Safe for many threads.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "io/run_output.h"
#include "run/event_strand.h"
#include "run/run_settings.h"

class FindReporter {
public:
    explicit FindReporter(EventStrand& events) : m_events(events) {}

    // Opens the run's output file, when the settings ask for one; false when it cannot be opened,
    // with `tried` naming the file and `reason` saying why (UTF-8).
    bool Open(const OutputSettings& output, std::string_view firstKeyword, std::string* tried,
              std::string* reason = nullptr);

    // Numbers one find (UTF-8 texts), writes its record and queues its event; the first record
    // the file does not take is announced too. The caller delivers the events.
    // `link` is a linked page's link as listed, when `url` is where it led.
    void Report(std::string address, std::string title, std::string url,
                std::shared_ptr<const FindOrigin> origin, std::string link = {});

    int Count() const;
    // Records the file did not take, and "PATH（REASON）" of the first.
    int Unwritten() const;
    std::string FailurePlace() const;

    // The end of the run: a file that took nothing and was made by this run is removed. Returns
    // the file's path when it took at least one record.
    std::string Finish();
    // Closes the file for a process about to end without its workers: no record is written after
    // this, and none is left half-written.
    void CloseForExit();

private:
    EventStrand& m_events;
    mutable std::mutex m_mutex;  // taken before the strand's
    RunOutput m_output;
    int m_count = 0;
    std::string m_failurePlace;
    bool m_closedForExit = false;
};
