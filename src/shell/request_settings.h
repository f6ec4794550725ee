// The settings of how a run makes its requests, beside the request profile: the agent, the
// pacing, extra certificates, the request log and the memory budget of page bodies. The same rules
// hold for the stored values, the console's options and the window's network settings.
#pragma once

#include <optional>
#include <string_view>

class CCollectDlg;

// A whole number of milliseconds from 0 (no pacing) to kMaxSearchIntervalMs; nothing otherwise.
std::optional<int> SearchIntervalFromText(std::string_view text);
// A whole number of MiB from 1 to kMaxBodyBudgetMiB; nothing otherwise.
std::optional<int> BodyBudgetFromText(std::string_view text);
// An agent a request can carry: printable ASCII, at most 255 bytes. Empty is the default agent.
bool IsUserAgentSetting(std::string_view text);

// Loads or saves the keys UserAgent, SearchIntervalMs, CaFile, LogFile and BodyBudgetMiB, in that
// order. A stored value that breaks its rule is read as the default.
void PersistRequestSettings(CCollectDlg& dlg, bool save);
