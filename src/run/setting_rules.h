// The rules a setting of a run must keep, the same for the window's stored values and its
// network settings and for the console's options.
#pragma once

#include <optional>
#include <string_view>

#include "text/cstring.h"

// A whole number of milliseconds from 0 (no pacing) to kMaxSearchIntervalMs; nothing otherwise.
std::optional<int> SearchIntervalFromText(std::string_view text);
// A whole number of results pages from 1 to kMaxPagesPerKeyword; nothing otherwise.
std::optional<int> PagesPerKeywordFromText(std::string_view text);
// A whole number of MiB from 1 to kMaxBodyBudgetMiB; nothing otherwise.
std::optional<int> BodyBudgetFromText(std::string_view text);
// An agent a request can carry: printable ASCII, at most 255 bytes. Empty is the default agent.
bool IsUserAgentSetting(std::string_view text);
// Whether a host setting names a server the fetcher can reach (IsHostAndPort): a stored host that
// links would be refused for is not taken.
bool IsHostSetting(const CString& value);
