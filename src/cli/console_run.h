// One run of the dialog from a console: the controls are filled as a user fills the window, the
// handlers run through the same code paths with the file choosers answered by the given paths,
// finds go to standard output and progress to standard error.
#pragma once

#include "cli/cli_options.h"
#include "cli/exit_status.h"

// Runs the whole program for good arguments and returns its exit status. Call it on the main
// thread, with a NetworkScope started, and broken pipes and the file-size signal ignored.
int RunConsole(const CliOptions& options);
