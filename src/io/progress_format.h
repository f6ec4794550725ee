// The progress file's text: the keyword file's path and the index of the keyword reached.
#pragma once

#include <optional>
#include <string_view>

#include "text/cstring.h"

struct ProgressFileContent {
    CString keywordFilePath;  // as written, letter case kept
    int keyIndex = 0;
};

// The three CR LF lines of a progress file.
CString ComposeProgressText(const CString& keywordFilePath, int keyIndex);

// Reads a progress file's bytes; nothing when the header is not at the first byte or the path is
// missing or empty. Keys match in any letter case, the first occurrence counts, and a value runs
// up to the next CR LF (a key without one is missing). The index skips leading spaces and tabs,
// takes a sign and the digits after it (none: 0) and saturates beyond 32 bits. Pure, for any bytes.
std::optional<ProgressFileContent> ParseProgressText(std::string_view bytes);

// The decimal reading of an index value described above.
int ParseKeyIndex(std::string_view value);
