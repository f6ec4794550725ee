// velmora-cli as the end-to-end tests run it against the fake engine over HTTPS: the very same
// program, trusting the certificate file that VELMORA_TEST_CA_FILE names in place of the
// system's certificates. It is built for tests only.
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/console_main.h"

int main(int argc, char** argv) {
    return ConsoleMain(std::vector<std::string>(argv + 1, argv + argc), [](CliOptions& options) {
        if (const char* caFile = std::getenv("VELMORA_TEST_CA_FILE")) options.caFile = caFile;
    });
}
