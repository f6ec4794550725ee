// Ctrl-C and termination signals for the console: the handler only counts them; the main loop
// reads the count and acts (Stop at 1, abort transfers in flight at 2).
#pragma once

#include <csignal>

// Installs the handlers of SIGINT (counts 1), SIGTERM and SIGHUP (count 2: stop and abort at once).
void InstallInterruptHandlers();

// How many interrupts have arrived, as counted above.
int InterruptCount();

// The first of SIGTERM and SIGHUP that arrived, or 0: how the run was ended tells in the exit
// status.
int TerminationSignal();

// Keeps the three signals blocked on the calling thread while it lives, so that threads started
// meanwhile (the workers) inherit the block and the signals always reach the main thread.
class InterruptBlock {
public:
    InterruptBlock();
    ~InterruptBlock();
    InterruptBlock(const InterruptBlock&) = delete;
    InterruptBlock& operator=(const InterruptBlock&) = delete;

private:
    sigset_t m_previous;
};
