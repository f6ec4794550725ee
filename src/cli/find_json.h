// Finds and the end of a run as JSON, one object a line, for programs that read velmora-cli.
#pragma once

#include <string>
#include <vector>

#include "engine/run_counts.h"
#include "run/run_events.h"

// One find: {"id", "address", "title", "url", "engine", "keyword", "addition", "page"}, ended by
// LF. The engine is its console name; "addition" is null when the keyword was searched alone;
// "page" is "results" or "linked". Texts are UTF-8 whatever the page held.
std::string FindJson(const Find& find);

// {"summary": {"finds": N, "engines": [...], "linked": {...}}}, ended by LF: for each engine of
// the run, in kind order, its results pages by outcome (failures also by reason), the jobs skipped
// and whether it was given up; then the linked pages fetched and failed.
std::string SummaryJson(const RunCounts& counts, const std::vector<int>& engines, int finds);
