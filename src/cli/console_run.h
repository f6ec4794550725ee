// One run of the dialog from a console: the controls are filled as a user fills the window, the
// handlers run through the same code paths with the file choosers answered by the given paths,
// finds go to standard output and progress to standard error.
#pragma once

#include "cli/cli_options.h"

// Exit statuses of velmora-cli.
inline constexpr int kExitRunEnded = 0;
// Progress not saved, standard output lost, a find the output file did not take, workers stuck.
inline constexpr int kExitAfterRunFailure = 1;
inline constexpr int kExitRefused = 2;  // bad arguments, or the window would not run
// The run ended without one results page read: all were no-results, blocked, unrecognised or
// failed (no network, a block). A failure of status 1 goes first.
inline constexpr int kExitNothingRead = 3;

// Runs the whole program for good arguments and returns its exit status. Call it on the main
// thread, with a NetworkScope started, and broken pipes and the file-size signal ignored.
int RunConsole(const CliOptions& options);
