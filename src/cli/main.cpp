// velmora-cli: the dialog's logic, workers and files driven from a console.
#include <string>
#include <vector>

#include "cli/console_main.h"

int main(int argc, char** argv) {
    return ConsoleMain(std::vector<std::string>(argv + 1, argv + argc));
}
