// Everything velmora-cli's main() does, from the command line to the exit status.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_options.h"

// The text of --version: the program's version, then libcurl's and iconv's.
std::string VersionText();

// Reads the arguments after the program name, answers --help and --version, refuses bad
// arguments, starts the network library and runs. `adjust`, when given, changes the options
// after they were read (a test build's own certificates). Call it first thing in main().
int ConsoleMain(const std::vector<std::string>& args, void (*adjust)(CliOptions&) = nullptr);
