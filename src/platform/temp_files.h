// The temporary files a save writes beside its target, and the clearing away of those that a
// process left behind when it died half-way.
//
// A temporary of the file NAME is ".NAME.tmpPID-N" (PID the writing process, N a counter), hidden
// and unique to its writer. When that is longer than the folder allows, the name's stem is cut
// (between UTF-8 characters) and its extension kept: ".STEM….EXT.tmpPID-N".
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

// The name of the `counter`th temporary of the file `base` written by process `pid`, at most
// `nameMax` bytes long whenever the extension leaves room for it.
std::string TemporaryName(const std::string& base, size_t nameMax, long pid, unsigned counter);

// Whether `name` is a temporary that a save of `base`, or of another file of the same extension
// (a temporary holds a cut name or another progress file's), would have made; `pid` receives its
// writer.
bool IsTemporaryOf(const std::string& name, const std::string& base, long* pid);

// How old a temporary must be before it is taken for abandoned: its process may run on another
// machine that shares the folder, where its number means nothing here.
inline constexpr std::chrono::hours kStaleTemporaryAge{1};

// Removes from `folder` the temporaries of `base` (as above) whose process is gone and that were
// last changed more than kStaleTemporaryAge before `now`. Returns how many it removed.
int RemoveStaleTemporaries(const std::string& folder, const std::string& base,
                           std::chrono::system_clock::time_point now);

// The longest file name the folder takes (255 when the system does not say).
size_t NameMaxOf(const std::string& folder);
