// How many worker threads a run starts for the text of the thread-count field.
#pragma once

#include "text/cstring.h"

inline constexpr int kMinWorkers = 1;
inline constexpr int kMaxWorkers = 1000;

// The text counts as a number only when it is an optional sign followed by decimal digits, after
// leading and trailing whitespace; anything else counts as 0. The result is that number bounded
// to 1 .. 1000: no worker at all would never end the run, and the field may also come from the
// settings file, with any value in it.
int WorkerCountFromText(const CString& text);
