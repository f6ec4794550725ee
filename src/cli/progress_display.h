// The progress of a run on standard error: on a terminal one status line redrawn in place,
// elsewhere (a log file, a pipe) plain lines, one for each new job seen.
#pragma once

#include <chrono>
#include <string>

struct ProgressState {
    std::string keyword;  // "i/n"
    std::string job;      // the current job (engine, query, page), UTF-8
    int addresses = 0;
    std::chrono::seconds elapsed{0};
    std::string progress;  // "12% 剩余 0:05:10"
};

class ProgressDisplay {
public:
    ProgressDisplay(int fd, bool live) : m_fd(fd), m_live(live) {}

    // A line that stays, printed above the status line, with its control characters escaped.
    void Message(const std::string& utf8);
    // Live: redraws the status line when it changed, at most ten times a second. Plain: prints a
    // line when the job changed.
    void Update(const ProgressState& state);
    // Around output on standard output, which may be the same terminal: the status line is
    // cleared first and drawn again after.
    void Hide();
    void Show();
    // Leaves the terminal on a fresh line.
    void Finish();

private:
    void Draw();
    void Write(const std::string& bytes) const;

    const int m_fd;
    const bool m_live;
    bool m_shown = false;
    std::string m_line;     // the status line as last formatted
    std::string m_lastJob;  // plain mode: the job of the last line printed
    std::chrono::steady_clock::time_point m_lastDraw{};
};

// The elapsed time as the window shows it (ElapsedText).
std::string FormatElapsed(std::chrono::seconds elapsed);
