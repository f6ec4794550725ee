// The command line of velmora-cli: what the user asked for, checked before anything runs.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/body_budget.h"
#include "engine/engine_table.h"
#include "engine/job_scheduler.h"
#include "io/keyword_shard.h"

// Every text is as given on the command line (UTF-8); what must reach the core in code page 936
// has been checked to have a form there.
struct CliOptions {
    bool help = false;
    bool helpEnglish = false;  // --help-en
    bool version = false;
    std::string keywordFile;                    // empty: the progress file names it (--resume)
    std::vector<std::string> additions;         // additional keywords, in order
    std::vector<int> engines = {kEngineBaidu};  // kinds, each once; --engine replaces this set
    bool nextLevel = false;                     // --mode next
    int threads = 100;
    int pagesPerKeyword = 8;  // results pages of each search
    std::string outputPath;   // empty: no output file
    bool csv = false;         // --format csv
    std::string resumeFile;
    std::string saveProgressFile;
    std::map<int, std::string> hosts;  // by engine kind; an engine not named: its default host
    RequestProfile profile = kDefaultRequestProfile;
    std::string userAgent;  // empty: the default agent
    int searchIntervalMs = kDefaultSearchIntervalMs;
    std::string caFile;   // certificates to trust for HTTPS beside the system's; empty: none
    std::string logFile;  // the request log; empty: none
    int bodyBudgetMiB = kDefaultBodyBudgetMiB;
    bool json = false;  // one JSON object per find on standard output, and a summary at the end
    std::optional<KeywordShard> shard;  // --shard; nothing: the whole list, or a resumed file's
};

struct ParsedArguments {
    CliOptions options;
    std::string error;  // one line for the user; empty when the arguments are good
};

// Reads the arguments after the program name. Options take their value as the next argument or
// after "=" ("--threads 8", "--threads=8").
ParsedArguments ParseArguments(const std::vector<std::string>& args);

enum class HelpLanguage { kChinese, kEnglish };

// English for a console whose messages locale (LC_ALL, else LC_MESSAGES, else LANG, the first that
// is set and not empty) is English ("en", "en_US.UTF-8"); Chinese otherwise. Null means unset.
HelpLanguage HelpLanguageFor(const char* lcAll, const char* lcMessages, const char* lang);

// The text of --help, documenting every option and the exit statuses.
std::string UsageText(HelpLanguage language = HelpLanguage::kChinese);
