// The exit status of velmora-cli: one table, the first row that applies wins.
#pragma once

inline constexpr int kExitRunEnded = 0;
// A record of the output file, or the progress file, could not be written.
inline constexpr int kExitWriteFailed = 1;
// Refused before the run: bad arguments, or anything the window would refuse to start with.
inline constexpr int kExitRefused = 2;
// Results pages were asked for and not one was read.
inline constexpr int kExitNothingRead = 3;
// As a shell reports a process ended by that signal (128 + its number).
inline constexpr int kExitHangup = 129;
inline constexpr int kExitInterrupted = 130;
inline constexpr int kExitOutputClosed = 141;
inline constexpr int kExitTerminated = 143;

// What happened in a run that was not refused.
struct RunEnd {
    // A find or the progress file was not written: the output file did not take a record, the
    // progress file could not be saved, or standard output failed other than by being closed.
    bool writeFailed = false;
    bool outputClosed = false;  // the reader of standard output went away
    int terminationSignal = 0;  // SIGTERM or SIGHUP, whichever came first
    bool interrupted = false;   // Ctrl-C
    int resultsRequested = 0;   // results pages asked for, over every engine
    int resultsRead = 0;        // of those, the ones read (links or finds)
};

int ExitStatus(const RunEnd& end);
