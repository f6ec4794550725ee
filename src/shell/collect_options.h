// What the port needs to be told that the Windows dialog took for granted: where its settings
// live, which hosts it searches, how it fetches and what closing does when a worker will not end.
// One value, given to the dialog when it is made; the window, the console and the tests each fill
// it for themselves.
#pragma once

#include <string>

#include "engine/body_budget.h"
#include "engine/engine_table.h"
#include "engine/fetch_page.h"
#include "engine/job_scheduler.h"
#include "text/cstring.h"

struct CollectOptions {
    // False: Setting.ini is neither read at initialisation nor written on close (a dialog of a
    // test or a benchmark never changes the window's settings).
    bool useSettingsFile = true;
    // The settings file in the file system's encoding; empty: worked out on every use, beside the
    // executable or in the user's configuration folder (see SettingsFilePath).
    std::string settingsFile;

    // The web-search host of each engine, and how search requests are made. Loading the
    // settings replaces them with the stored ones (or the defaults); without a settings file
    // they stay as given.
    EngineHosts hosts;
    RequestProfile requestProfile = kDefaultRequestProfile;

    // Bounds of every fetch of a run, the agent of browser-profile requests (`userAgent`) and the
    // extra certificates they trust (`caFile`). The run points `abort` at its own flag, which
    // closing raises, so a value given here is replaced; the profile decides `browser`.
    FetchOptions fetch;

    // The least time between two results pages of one engine in the browser profile, in
    // milliseconds; 0 turns pacing off.
    int searchIntervalMs = kDefaultSearchIntervalMs;
    // The pause after a block and when an engine is given up, in the browser profile (tests
    // shorten the pauses); the interval above replaces its own.
    PacingRules backOff;
    // The request log (file system's encoding); empty: none.
    std::string logFile;
    // The bound on the page bodies all workers hold at once, in MiB.
    int bodyBudgetMiB = kDefaultBodyBudgetMiB;

    // Called, when set, just before closing ends the process with _exit because a worker is still
    // running after the bound. Tests set a function that fails loudly, so a close that would have
    // ended the process early can never pass for one that finished.
    void (*beforeEndProcess)() = nullptr;
};
