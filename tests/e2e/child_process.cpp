/*
 * Starts a program with posix_spawn, its standard input on /dev/null and its standard output and
 * error on pipes (standard error optionally on a pseudo-terminal). A reader thread collects both
 * streams into strings under the mutex until each reaches end of file, then sets m_closed.
 * WaitForErr and WaitForOutputClosed check those strings and flags every 2 ms. Wait reaps the
 * child, killing it past the deadline, joins the reader and caches the result, so later calls and
 * the destructor get the same one.
 */
#include "e2e/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <set>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Every variable by which libcurl could pick a proxy: a test names its own.
const std::set<std::string> kProxyVariables = {"http_proxy", "https_proxy", "no_proxy",
                                               "all_proxy",  "HTTP_PROXY",  "HTTPS_PROXY",
                                               "NO_PROXY",   "ALL_PROXY"};

std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& env) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!kProxyVariables.count(name) && !env.count(name)) out.push_back(entry);
    }
    for (const auto& [name, value] : env)
        if (!value.empty()) out.push_back(name + "=" + value);
    return out;
}

// The pointers point into `strings`, which must outlive them and must not grow. The trailing null
// ends the array, as posix_spawn expects for argv and envp.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

void CloseOnExec(int fd) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// The child starts with every signal at its default and none blocked, whatever the test set.
void ResetSignals(posix_spawnattr_t* attr) {
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(attr, &none);
    posix_spawnattr_setsigdefault(attr, &defaults);
    posix_spawnattr_setflags(attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env, bool stderrTerminal,
                           size_t stdoutLines)
    : m_stdoutLines(stdoutLines) {
    int out[2];
    int err[2];
    // On any failure here m_pid stays -1 and no reader starts, so Started() is false and Wait only
    // returns an empty result.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (stderrTerminal ? openpty(&err[0], &err[1], nullptr, nullptr, nullptr) != 0
                       : pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    // openpty takes no O_CLOEXEC flag, so both terminal ends are marked here. The child still gets
    // err[1] as standard error, because dup2 clears close-on-exec on the new descriptor.
    CloseOnExec(err[0]);
    CloseOnExec(err[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    ResetSignals(&attr);

    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp = ChildEnvironment(env);
    std::vector<char*> argvPtr = Pointers(argv);
    std::vector<char*> envPtr = Pointers(envp);
    // Even when spawning fails the reader still starts below. With the write ends closed it reads
    // end of file at once and ends.
    if (posix_spawn(&m_pid, program.c_str(), &actions, &attr, argvPtr.data(), envPtr.data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent must drop its write ends: while it holds them, the reader never sees end of file.
    close(out[1]);
    close(err[1]);
    m_outFd = out[0];
    m_errFd = err[0];
    m_reader = std::thread([this] { Collect(); });
}

ChildProcess::~ChildProcess() {
    if (!m_result) Wait(0ms);
}

void ChildProcess::Collect() {
    pollfd fds[2] = {{m_outFd, POLLIN, 0}, {m_errFd, POLLIN, 0}};
    std::string* sinks[2] = {&m_out, &m_err};
    int open = 2;
    while (open > 0) {
        // With no timeout poll blocks until a stream has data or closes. An interrupting signal is
        // retried, and any other error ends collection.
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[65536];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            // Closing and marking the descriptor -1 makes poll ignore it from then on. After both
            // streams close, the loop ends.
            if (n <= 0) {  // end of file; a terminal's master side reports EIO instead
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            sinks[i]->append(buf, static_cast<size_t>(n));
            if (i == 0 && m_stdoutLines > 0) CloseOutputAfterLines(fds[0], open);
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
}

// The reader has what it wanted: the rest of what was read is dropped, and the child's next write
// finds the pipe closed. Called with the mutex held.
void ChildProcess::CloseOutputAfterLines(pollfd& fd, int& open) {
    size_t lines = 0;
    size_t end = 0;
    // `end` ends just past the last newline counted. For example, with m_stdoutLines 3 and m_out
    // "a\nb\nc\nd", three newlines give end 6, and m_out becomes "a\nb\nc\n" with "d" dropped.
    // With fewer than three newlines it returns and waits for more data.
    while (lines < m_stdoutLines && (end = m_out.find('\n', end)) != std::string::npos) {
        ++lines;
        ++end;
    }
    if (lines < m_stdoutLines) return;
    m_out.resize(end);
    close(fd.fd);
    fd.fd = -1;
    --open;
    m_outClosed = true;
}

bool ChildProcess::WaitForOutputClosed(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_outClosed) return true;
            if (m_closed) return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

void ChildProcess::Signal(int signal) const {
    if (m_pid > 0 && !m_result) kill(m_pid, signal);
}

bool ChildProcess::WaitForErr(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_err.find(text) != std::string::npos) return true;
            if (m_closed) return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

ChildResult ChildProcess::Wait(std::chrono::milliseconds timeout) {
    if (m_result) return *m_result;
    ChildResult result;
    if (m_pid > 0) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        // WNOHANG returns 0 while the child runs. Past the deadline SIGKILL and a blocking waitpid
        // reap it, so the status reports SIGKILL and exitStatus stays -1.
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                result.timedOut = true;
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(2ms);
        }
        if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    }
    // Once joined, the reader no longer writes m_out or m_err, so they are copied without the
    // mutex.
    if (m_reader.joinable()) m_reader.join();
    result.out = m_out;
    result.err = m_err;
    // Caching the result makes Signal a no-op from now on and keeps the destructor from waiting
    // again.
    m_result = result;
    return result;
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env,
                     std::chrono::milliseconds timeout) {
    ChildProcess child(program, args, env);
    return child.Wait(timeout);
}
