// How far a run has come: the share of its results pages done and an estimate of the time left,
// for the console's status line and the window's progress pane.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/run_counts.h"
#include "run/run_settings.h"

// The results pages a run asks for at most: keywords from its start × (1 + additional keywords) ×
// engines × pages per keyword. Known at Start.
long long ResultsPagesOf(const RunSettings& settings);

struct RunProgress {
    int percent = 0;                           // 0 to 100
    std::optional<std::chrono::seconds> left;  // nothing until a page is done
};

// From the pages asked for and skipped (a given-up engine's) so far and the time the run has taken.
// A page asked again after a block counts again, so the share is held at 100% at most.
RunProgress ProgressOf(long long totalPages, const RunCounts& counts, std::chrono::seconds elapsed);

// "12% 剩余 0:05:10", or "12%" while nothing is known of the time left; hours go past 24.
std::string ProgressText(const RunProgress& progress);
