// velmora-cli as the end-to-end tests run it against the fake engine over HTTPS: the very same
// program, trusting the certificate file that VELMORA_TEST_CA_FILE names in place of the
// system's certificates. It is built for tests only.
#include <cstdlib>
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
    IgnoreBrokenPipes();
    IgnoreFileSizeSignal();
    ParsedArguments parsed = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.options.help) return WriteAll(kStandardOutput, UsageText()) ? 0 : 1;
    if (!parsed.error.empty()) {
        (void)WriteAll(kStandardError, "velmora-cli: " + parsed.error + "\n");
        return kExitRefused;
    }
    if (const char* caFile = std::getenv("VELMORA_TEST_CA_FILE")) parsed.options.caFile = caFile;
    const NetworkScope network;
    if (!network.Started()) {
        (void)WriteAll(kStandardError, std::string("velmora-cli: ") + kNetworkStartupFailed + "\n");
        return kExitRefused;
    }
    return RunConsole(parsed.options);
}
