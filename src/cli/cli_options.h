// The command line of velmora-cli: what the user asked for, checked before anything runs.
#pragma once

#include <string>
#include <vector>

// Every text is as given on the command line (UTF-8); what must reach the core in code page 936
// has been checked to have a form there.
struct CliOptions {
    bool help = false;
    std::string keywordFile;             // empty: the progress file names it (--resume)
    std::vector<std::string> additions;  // additional keywords, in order
    bool baidu = true;                   // --engine replaces this default set
    bool google = false;
    bool nextLevel = false;  // --mode next
    int threads = 100;
    std::string outputPath;  // empty: no output file
    bool csv = false;        // --format csv
    std::string resumeFile;
    std::string saveProgressFile;
    std::string baiduHost;  // empty: the default host
    std::string googleHost;
};

struct ParsedArguments {
    CliOptions options;
    std::string error;  // one line for the user; empty when the arguments are good
};

// Reads the arguments after the program name. Options take their value as the next argument or
// after "=" ("--threads 8", "--threads=8").
ParsedArguments ParseArguments(const std::vector<std::string>& args);

// The text of --help, documenting every option.
std::string UsageText();
