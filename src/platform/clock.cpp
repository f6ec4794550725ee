/*
 * Supplies the current time and formats points in time and spans. A function set by
 * SetClockForTesting, shared under g_clockMutex, replaces std::time while it is not empty. Spans
 * are formatted by a small parser of their own, which knows only %H, %M, %S and %D.
 */
#include "platform/clock.h"

#include <mutex>

namespace {

std::mutex g_clockMutex;
std::function<std::time_t()> g_clock;

}  // namespace

CTime CTime::GetCurrentTime() {
    // The replacement clock is called while the mutex is held, so it must not call
    // SetClockForTesting.
    std::lock_guard<std::mutex> lock(g_clockMutex);
    return CTime(g_clock ? g_clock() : std::time(nullptr));
}

CString CTime::Format(const char* fmt) const {
    std::tm tm{};
    localtime_r(&m_time, &tm);
    char buf[256];
    // strftime returns 0 when the text does not fit in 256 bytes, which gives an empty result.
    size_t n = std::strftime(buf, sizeof buf, fmt, &tm);
    return CString(buf, n);
}

CString CTimeSpan::Format(const char* fmt) const {
    // Negative spans show as zero; 90061 seconds shows %D 1, %H 01, %M 01, %S 01.
    long long s = m_seconds < 0 ? 0 : m_seconds;
    CString out;
    for (const char* p = fmt; *p; ++p) {
        // A lone '%' at the end of the format is copied as it is.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        switch (*++p) {
            case 'H':
                out += FormatText("%02lld", (s / 3600) % 24);
                break;
            case 'M':
                out += FormatText("%02lld", (s / 60) % 60);
                break;
            case 'S':
                out += FormatText("%02lld", s % 60);
                break;
            case 'D':
                out += FormatText("%lld", s / 86400);
                break;
            default:
                // Any other letter is copied with its '%', so "%%" comes out as two percent signs.
                out += '%';
                out += *p;
                break;
        }
    }
    return out;
}

CString ElapsedText(CTimeSpan elapsed) {
    return elapsed.Format("%H:%M:%S");
}

void SetClockForTesting(std::function<std::time_t()> clock) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clock = std::move(clock);
}
