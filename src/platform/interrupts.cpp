/*
 * A signal handler counts interrupts in lock-free atomics that the main loop polls: SIGINT adds 1,
 * while SIGTERM and SIGHUP add 2 and the first of them is recorded. InterruptBlock masks the three
 * signals on the calling thread and restores the earlier mask when it ends.
 */
#include "platform/interrupts.h"

#include <pthread.h>

#include <atomic>

namespace {

// A lock-free atomic may be touched from a signal handler.
std::atomic<int> g_interrupts{0};
std::atomic<int> g_termination{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void CountInterrupt(int signal) {
    g_interrupts.fetch_add(signal == SIGINT ? 1 : 2);
    int none = 0;
    // The exchange succeeds only while the value is still 0, so later termination signals leave
    // the first one in place.
    if (signal != SIGINT) g_termination.compare_exchange_strong(none, signal);
}

sigset_t InterruptSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void InstallInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = CountInterrupt;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, a system call cut short by one of these signals resumes instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int InterruptCount() {
    return g_interrupts.load();
}

int TerminationSignal() {
    return g_termination.load();
}

InterruptBlock::InterruptBlock() {
    const sigset_t set = InterruptSignals();
    pthread_sigmask(SIG_BLOCK, &set, &m_previous);
}

InterruptBlock::~InterruptBlock() {
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}
