// The settings of how a run makes its requests, beside the request profile: the agent, the
// pacing, extra certificates, the request log and the memory budget of page bodies, kept in the
// settings file by the rules of run/setting_rules.h.
#pragma once

#include "run/setting_rules.h"

class CCollectDlg;

// Loads or saves the keys UserAgent, SearchIntervalMs, CaFile, LogFile and BodyBudgetMiB, in that
// order. A stored value that breaks its rule is read as the default.
void PersistRequestSettings(CCollectDlg& dlg, bool save);
