#include "engine/thread_count.h"

#include <string_view>

int WorkerCountFromText(const CString& text) {
    CString trimmed(text);
    trimmed.Trim();
    std::string_view s = trimmed.view();
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return kMinWorkers;
    // Every digit is looked at, so "12x" is no number; the value stops growing once it is above
    // the bound, which also covers numbers too large for 32 bits.
    long long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return kMinWorkers;
        if (value <= kMaxWorkers) value = value * 10 + (c - '0');
    }
    if (negative || value < kMinWorkers) return kMinWorkers;
    return value > kMaxWorkers ? kMaxWorkers : static_cast<int>(value);
}
