// Why a fetch gave nothing usable, in the few kinds a user can act on.
#pragma once

enum class FetchFailure : int {
    kNone = 0,
    kTimeout,     // no answer, or an answer too slow, within the bounds
    kConnect,     // the name could not be resolved, or no connection was made or it was lost
    kTls,         // the secure connection failed (an untrusted certificate included)
    kHttpStatus,  // an answer whose status is not 2xx, or a chain of too many redirections
    kAborted,     // the transfer was ended on purpose (closing, a second Ctrl-C)
};

inline constexpr int kFetchFailureKinds = 6;  // kNone included

// Of the connection failures, the two that say the network itself is out of reach: a run that
// meets nothing else stops instead of failing page after page.
enum class NetworkFault : int {
    kNone = 0,
    kNameUnresolved,  // the name of the host (or of the proxy) could not be resolved
    kNoConnection,    // no connection could be made to the host (or to the proxy)
};

// Short ASCII name for logs: "timeout", "connect", "tls", "http-status", "aborted"; "" for kNone.
const char* FetchFailureName(FetchFailure failure);
