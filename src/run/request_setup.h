// The requests of a run, prepared at Start from its settings: the profile's presentation, the
// pieces the workers share, the certificates read once, the request log opened.
#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "engine/page_fetcher.h"
#include "run/run_error.h"
#include "run/run_settings.h"

// The context every worker of the run shares, or why it cannot be made: a CA file that cannot
// be read, a request log that cannot be opened. `abort` ends every transfer in flight.
std::shared_ptr<RequestContext> PrepareRequests(const RequestSettings& settings,
                                                const std::atomic<bool>* abort, RunError* error);

// The pacing and back-off of the run's results pages: only the browser profile paces and backs
// off.
PacingRules PacingOf(const RequestSettings& settings);
