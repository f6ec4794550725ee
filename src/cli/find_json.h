// Finds and the end of a run as JSON, one object a line, for programs that read velmora-cli.
#pragma once

#include <string>
#include <vector>

#include "platform/control_surface.h"

// One find: {"id", "address", "title", "url", "engine", "keyword", "addition", "page"}, ended by
// LF. The engine is its console name; "addition" is null when the keyword was searched alone;
// "page" is "results" or "linked". Texts are UTF-8 whatever the page held.
std::string FindJson(const ResultRow& row);

// The results pages of one engine in a run, by what came of them.
struct EngineTally {
    int engine = 0;  // EngineKind
    int requested = 0;
    int read = 0;
    int noResults = 0;
    int blocked = 0;
    int unrecognised = 0;
    int failed = 0;
};

// {"summary": {"finds": N, "engines": [{"engine": ..., "requested": ..., ...}, ...]}}, ended by LF.
std::string SummaryJson(int finds, const std::vector<EngineTally>& engines);
