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
    // The index counts keywords of the cleaned list ("KeywordsCleaned=1"); a file written before
    // lists were cleaned counts every line that was not empty (see CleanKeywords).
    bool keywordsCleaned = false;
};

// The three CR LF lines of a progress file, a fourth, "Shard=I/N", for a shard of the list, and
// "KeywordsCleaned=1" last.
CString ComposeProgressText(const CString& keywordFilePath, int keyIndex,
                            KeywordShard shard = KeywordShard());

// Reads a progress file's bytes; nothing when the header is not at the first byte or the path is
// missing or empty. Keys match in any letter case, the first occurrence counts, and a value runs
// up to the next CR LF (a key without one is missing). The index skips leading spaces and tabs,
// takes a sign and the digits after it (none: 0) and saturates beyond 32 bits. "Shard=" counts only
// at the start of a line (a path may hold those letters), and a value that is no shard is a
// malformed file. "KeywordsCleaned=" counts only at the start of a line, and only the value 1
// means cleaned. Pure, for any bytes.
std::optional<ProgressFileContent> ParseProgressText(std::string_view bytes);

// The decimal reading of an index value described above.
int ParseKeyIndex(std::string_view value);

// Where a restored run goes on: an index in the whole cleaned keyword list of `count` keywords,
// one of the file's shard, or -1 when the file is discarded. For a file written before lists were
// cleaned, `uncleanedMapped` is its index mapped by line (KeywordFile::positionOfUncleaned), and
// the run goes on at or before the first keyword it had not finished:
// - the whole list goes on at the mapped index (the last keyword when every line after it was
//   dropped);
// - a shard keeps its index when no line before it was dropped; otherwise the lines were dealt
//   to the shards anew, and keywords this shard had not searched may now stand before its index
//   in another shard, so it starts again at its first keyword.
int ResumeIndex(const ProgressFileContent& progress, int count, int uncleanedMapped);
