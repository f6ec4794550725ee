// velmora-cli: the dialog's logic, workers and files driven from a console.
#include <curl/curl.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/console_run.h"
#include "platform/file_system.h"

int main(int argc, char** argv) {
    // A peer that closes a connection, or a reader of standard output that goes away, must not
    // end the program before the progress file is written.
    std::signal(SIGPIPE, SIG_IGN);
    // Past a file-size limit a write fails and is reported, like one on a full disk, instead of
    // ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const ParsedArguments parsed = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.options.help) {
        return WriteAll(STDOUT_FILENO, UsageText()) ? kExitRunEnded : kExitAfterRunFailure;
    }
    if (!parsed.error.empty()) {
        (void)WriteAll(STDERR_FILENO, "velmora-cli: " + parsed.error + "（用 --help 查看用法）\n");
        return kExitRefused;
    }
    // Before any thread starts.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const int status = RunConsole(parsed.options);
    curl_global_cleanup();
    return status;
}
