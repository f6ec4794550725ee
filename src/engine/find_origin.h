// Where a find was made: the job of the worker that found it.
#pragma once

#include <optional>
#include <string>

// Shared by every find of one page, from the worker's job to the front ends.
struct FindOrigin {
    int engine = 0;                       // EngineKind
    std::string keyword;                  // UTF-8
    std::optional<std::string> addition;  // UTF-8; nothing: the keyword was searched alone
    bool linkedPage = false;              // a page a result links to, not the results page itself
};
