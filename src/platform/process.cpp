/*
 * Process-wide endings and signal dispositions: immediate exit, and ignoring SIGPIPE and SIGXFSZ.
 */
#include "platform/process.h"

#include <unistd.h>

#include <csignal>

void EndProcessNow(int status) {
    _exit(status);
}

void IgnoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}
