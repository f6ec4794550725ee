// velmora-cli: the dialog's logic, workers and files driven from a console.
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/console_run.h"
#include "engine/network_scope.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "shell/collect_app.h"

int main(int argc, char** argv) {
    // A peer that closes a connection, or a reader of standard output that goes away, must not
    // end the program before the progress file is written.
    IgnoreBrokenPipes();
    IgnoreFileSizeSignal();
    const ParsedArguments parsed = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.options.help) {
        return WriteAll(kStandardOutput, UsageText()) ? kExitRunEnded : kExitAfterRunFailure;
    }
    if (!parsed.error.empty()) {
        (void)WriteAll(kStandardError, "velmora-cli: " + parsed.error + "（用 --help 查看用法）\n");
        return kExitRefused;
    }
    // Before any thread starts. Without it no fetch can be made: the console refuses to run, as
    // the window refuses to open.
    const NetworkScope network;
    if (!network.Started()) {
        (void)WriteAll(kStandardError, std::string("velmora-cli: ") + kNetworkStartupFailed + "\n");
        return kExitRefused;
    }
    return RunConsole(parsed.options);
}
