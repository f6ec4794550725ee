// The progress file's text: the keyword file's path and the index of the keyword reached.
#pragma once

#include <optional>
#include <string_view>

#include "io/keyword_shard.h"
#include "text/cstring.h"

struct ProgressFileContent {
    CString keywordFilePath;  // as written, letter case kept
    int keyIndex = 0;         // in the whole keyword list, also for a shard
    KeywordShard shard;       // the whole list when the file names no shard
};

// The three CR LF lines of a progress file, and a fourth, "Shard=I/N", for a shard of the list.
CString ComposeProgressText(const CString& keywordFilePath, int keyIndex,
                            KeywordShard shard = KeywordShard());

// Reads a progress file's bytes; nothing when the header is not at the first byte or the path is
// missing or empty. Keys match in any letter case, the first occurrence counts, and a value runs
// up to the next CR LF (a key without one is missing). The index skips leading spaces and tabs,
// takes a sign and the digits after it (none: 0) and saturates beyond 32 bits. "Shard=" counts only
// at the start of a line (a path may hold those letters), and a value that is no shard is a
// malformed file. Pure, for any bytes.
std::optional<ProgressFileContent> ParseProgressText(std::string_view bytes);

// The decimal reading of an index value described above.
int ParseKeyIndex(std::string_view value);
