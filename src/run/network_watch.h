// Tells a run that cannot reach the network from one that meets failures now and then: while not
// one results page of the run has been read, the results pages that fail because a name cannot
// be resolved or no connection made are held, neither finished nor given up, and the sixth of
// them in a row stops the run. The pages held then stay unfinished, so a resumed run asks for
// them again; any other answer first lets them go as the failures they were. Safe for many
// threads.
#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "engine/fetch_failure.h"
#include "engine/job_scheduler.h"
#include "engine/run_counts.h"

// Failures in a row, with nothing read before them, that stop the run.
inline constexpr int kNetworkDownAfter = 6;

class NetworkWatch {
public:
    struct Step {
        bool hold = false;                        // the page is held: the caller does not finish it
        std::vector<SearchJob> finish;            // held pages now let go: the caller finishes them
        NetworkFault stop = NetworkFault::kNone;  // this page stops the run, for this reason
    };

    // One results page that was asked for, as it came out.
    Step See(const SearchJob& page, PageOutcome outcome, NetworkFault fault);
    // Why the run was stopped; kNone when it was not.
    NetworkFault Down() const;

private:
    mutable std::mutex m_mutex;
    bool m_read = false;  // a results page was read: the watch is over
    int m_inRow = 0;
    NetworkFault m_down = NetworkFault::kNone;
    std::vector<SearchJob> m_held;
};
