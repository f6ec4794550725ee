// Points in time and time spans in whole seconds, on a clock that tests can replace.
#pragma once

#include <ctime>
#include <functional>

#include "text/cstring.h"

class CTimeSpan {
public:
    explicit CTimeSpan(long long seconds = 0) : m_seconds(seconds) {}
    // "%H" is the hours of the last started day (0 to 23); whole days are not shown.
    CString Format(const char* fmt) const;
    long long GetTotalSeconds() const { return m_seconds; }

private:
    long long m_seconds;
};

class CTime {
public:
    explicit CTime(std::time_t t = 0) : m_time(t) {}
    static CTime GetCurrentTime();
    // strftime formatting in local time.
    CString Format(const char* fmt) const;
    friend CTimeSpan operator-(const CTime& a, const CTime& b) {
        return CTimeSpan(static_cast<long long>(a.m_time - b.m_time));
    }

private:
    std::time_t m_time;
};

// A run's elapsed time as the dialog shows it, "HH:MM:SS": whole days are not shown, so the hours
// start again from 00 after 24 hours of running. The window and the console both show this.
CString ElapsedText(CTimeSpan elapsed);

// Replaces the clock of CTime::GetCurrentTime (an empty function restores the system clock).
void SetClockForTesting(std::function<std::time_t()> clock);
