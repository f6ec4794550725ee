#include "cli/console_main.h"

#include <cerrno>
#include <cstdlib>

#include "cli/console_run.h"
#include "cli/console_text.h"
#include "engine/library_versions.h"
#include "engine/network_scope.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "run/run_texts.h"
#include "text/iconv_version.h"

#ifndef VELMORA_VERSION
#define VELMORA_VERSION "unknown"
#endif

namespace {

// Text asked for on standard output: a reader that went away ends the program as a run's does.
int PrintAnswer(const std::string& text) {
    if (WriteAll(kStandardOutput, text)) return kExitRunEnded;
    return errno == EPIPE ? kExitOutputClosed : kExitWriteFailed;
}

void PrintRefusal(const std::string& line) {
    (void)WriteAll(kStandardError, "velmora-cli: " + EscapeControls(line) + "\n");
}

}  // namespace

std::string VersionText() {
    return std::string("velmora-cli ") + VELMORA_VERSION + "\n" + CurlVersionText() + "\n" +
           IconvVersionText() + "\n";
}

int ConsoleMain(const std::vector<std::string>& args, void (*adjust)(CliOptions&)) {
    // A peer that closes a connection, or a reader of standard output that goes away, must not
    // end the program before the progress file is written.
    IgnoreBrokenPipes();
    IgnoreFileSizeSignal();
    ParsedArguments parsed = ParseArguments(args);
    if (parsed.options.help) {
        const HelpLanguage language =
            parsed.options.helpEnglish
                ? HelpLanguage::kEnglish
                : HelpLanguageFor(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                  std::getenv("LANG"));
        return PrintAnswer(UsageText(language));
    }
    if (parsed.options.version) return PrintAnswer(VersionText());
    if (!parsed.error.empty()) {
        PrintRefusal(parsed.error + "（用 --help 查看用法）");
        return kExitRefused;
    }
    if (adjust) adjust(parsed.options);
    // Before any thread starts. Without it no fetch can be made: the console refuses to run, as
    // the window refuses to open.
    const NetworkScope network;
    if (!network.Started()) {
        PrintRefusal(kConsoleNetworkStartupFailed);
        return kExitRefused;
    }
    return RunConsole(parsed.options);
}
