// velmora-cli as the end-to-end tests run it against the fake engine over HTTPS: the very same
// program, trusting the certificate file that VELMORA_TEST_CA_FILE names in place of the
// system's certificates. It is built for tests only.
#include <curl/curl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/console_run.h"
#include "platform/file_system.h"

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    ParsedArguments parsed = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.options.help) return WriteAll(STDOUT_FILENO, UsageText()) ? 0 : 1;
    if (!parsed.error.empty()) {
        (void)WriteAll(STDERR_FILENO, "velmora-cli: " + parsed.error + "\n");
        return kExitRefused;
    }
    if (const char* caFile = std::getenv("VELMORA_TEST_CA_FILE")) parsed.options.caFile = caFile;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const int status = RunConsole(parsed.options);
    curl_global_cleanup();
    return status;
}
