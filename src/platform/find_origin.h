// Where a find was made: the job of the worker that found it.
#pragma once

#include <optional>

#include "text/cstring.h"

// Shared by every find of one page, from the worker's job to the console's line.
struct FindOrigin {
    int engine = 0;  // EngineKind
    CString keyword;
    std::optional<CString> addition;  // nothing: the keyword was searched alone
    bool linkedPage = false;          // a page a result links to, not the results page itself
};
