// A program started by a test with an environment of the test's choosing, its standard output and
// standard error collected while it runs, and signals sent to it.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct ChildResult {
    int exitStatus = -1;  // the exit status, or -1 when the program did not exit by itself
    int signal = 0;       // the signal that ended it, if one did
    bool timedOut = false;
    std::string out;
    std::string err;
};

class ChildProcess {
public:
    // The environment is this process's, without any proxy variable, plus `env` (an empty value
    // removes a variable). With `stderrTerminal`, standard error is a pseudo-terminal. With
    // `stdoutLines`, standard output is read up to that many lines and then closed, as `head -n`
    // does.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env, bool stderrTerminal = false,
                 size_t stdoutLines = 0);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    void Signal(int signal) const;
    // Waits until standard error holds `text`; false when the program ended or the time passed.
    bool WaitForErr(const std::string& text, std::chrono::milliseconds timeout);
    // Waits until standard output was closed after its lines (see `stdoutLines`).
    bool WaitForOutputClosed(std::chrono::milliseconds timeout);
    // Waits for the end; past the timeout the program is killed and `timedOut` is set.
    ChildResult Wait(std::chrono::milliseconds timeout);

private:
    void Collect();
    void CloseOutputAfterLines(pollfd& fd, int& open);

    pid_t m_pid = -1;
    int m_outFd = -1;
    int m_errFd = -1;
    std::thread m_reader;
    std::mutex m_mutex;
    std::string m_out;
    std::string m_err;
    bool m_closed = false;
    size_t m_stdoutLines = 0;
    bool m_outClosed = false;
    std::optional<ChildResult> m_result;
};

// Runs a program to its end (see ChildProcess).
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env,
                     std::chrono::milliseconds timeout = std::chrono::seconds(60));
