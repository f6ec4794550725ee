/*
 * Shows a run's progress on a file descriptor in one of two modes, chosen at construction. In live
 * mode, Update formats a status line into m_line and draws it over the current terminal line.
 * Message, Hide, Show and Finish first wipe that line, but only while one is shown, and Message
 * and Show draw it again afterwards. In plain mode, Update appends one timestamped line each time
 * the job changes, and nothing is ever wiped. m_shown says whether a status line is on screen:
 * Finish clears it, so the next Update draws at once.
 */
#include "cli/progress_display.h"

#include <cstdio>

#include "cli/console_text.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/terminal.h"

namespace {

// At 100 ms, live redraws happen at most ten times a second.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
// A carriage return to column zero, then erase to the end of the line.
constexpr const char* kClearLine = "\r\033[K";

std::string StatusText(const ProgressState& s) {
    // An empty job shows as "-", and an empty progress part is dropped along with its separator.
    return "关键字 " + s.keyword + " | " + (s.job.empty() ? "-" : s.job) + " | 地址 " +
           std::to_string(s.addresses) + " | " + FormatElapsed(s.elapsed) +
           (s.progress.empty() ? "" : " | " + s.progress);
}

}  // namespace

std::string FormatElapsed(std::chrono::seconds elapsed) {
    return ElapsedText(CTimeSpan(elapsed.count())).str();
}

void ProgressDisplay::Message(const std::string& utf8) {
    // The status line is wiped before the message, so the message takes its place, then drawn
    // again below it.
    if (m_live && m_shown) Write(kClearLine);
    Write(EscapeControls(utf8) + "\n");
    if (m_live && m_shown) Draw();
}

void ProgressDisplay::Update(const ProgressState& state) {
    if (!m_live) {
        // Empty jobs are never printed, and a repeated job prints only once in a row.
        if (state.job.empty() || state.job == m_lastJob) return;
        m_lastJob = state.job;
        Write("[" + FormatElapsed(state.elapsed) + "] 关键字 " + state.keyword + "  " + state.job +
              "  地址 " + std::to_string(state.addresses) +
              (state.progress.empty() ? "" : "  " + state.progress) + "\n");
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    std::string line = StatusText(state);
    // A changed line that arrives within 100 ms of the last draw is dropped, not queued; the next
    // Update after the interval shows whatever is current then. The first Update, or the first
    // after Finish, always draws.
    if (m_shown && (line == m_line || now - m_lastDraw < kRedrawInterval)) return;
    m_line = std::move(line);
    m_lastDraw = now;
    m_shown = true;
    Draw();
}

void ProgressDisplay::Hide() {
    if (m_live && m_shown) Write(kClearLine);
}

void ProgressDisplay::Show() {
    if (m_live && m_shown) Draw();
}

void ProgressDisplay::Finish() {
    if (m_live && m_shown) Write(kClearLine);
    m_shown = false;
}

void ProgressDisplay::Draw() {
    // One column is kept free: a line that fills the terminal would wrap and leave the status
    // behind on every redraw.
    Write(kClearLine + FitToColumns(m_line, TerminalColumns(m_fd) - 1));
}

void ProgressDisplay::Write(const std::string& bytes) const {
    (void)WriteAll(m_fd, bytes);  // nothing sensible is left to do when standard error fails
}
