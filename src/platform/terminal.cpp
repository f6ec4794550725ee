/*
 * Asks the kernel whether a descriptor is a terminal and how wide it is.
 */
#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

static_assert(kStandardOutput == STDOUT_FILENO && kStandardError == STDERR_FILENO);

namespace {

constexpr int kDefaultColumns = 80;

}  // namespace

bool IsTerminal(int fd) {
    return isatty(fd) == 1;
}

int TerminalColumns(int fd) {
    winsize size{};
    // A failing ioctl or a width of zero gives 80.
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return kDefaultColumns;
}
