/*
 * Maps a run's end to one exit status; the order of checks makes a write failure outrank any
 * signal or Ctrl-C.
 */
#include "cli/exit_status.h"

#include <csignal>

int ExitStatus(const RunEnd& end) {
    if (end.writeFailed) return kExitWriteFailed;
    if (end.outputClosed) return kExitOutputClosed;
    if (end.terminationSignal == SIGTERM) return kExitTerminated;
    if (end.terminationSignal == SIGHUP) return kExitHangup;
    if (end.interrupted) return kExitInterrupted;
    // A run that requested no pages is not counted as having read nothing.
    if (end.resultsRequested > 0 && end.resultsRead == 0) return kExitNothingRead;
    return kExitRunEnded;
}
