/*
 * Parses the run's numeric settings as bounded whole numbers and checks its agent and host
 * settings, the same for the window and the console.
 */
#include "run/setting_rules.h"

#include "engine/body_budget.h"
#include "engine/job_scheduler.h"
#include "engine/url_parts.h"
#include "run/run_settings.h"

namespace {

constexpr size_t kMaxUserAgentBytes = 255;

std::optional<int> WholeNumber(std::string_view text, int low, int high) {
    // Nine digits at most keep the value below 10^9, inside int, so the loop cannot overflow.
    // Signs, blanks and empty text are refused.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int> SearchIntervalFromText(std::string_view text) {
    return WholeNumber(text, 0, kMaxSearchIntervalMs);
}

std::optional<int> PagesPerKeywordFromText(std::string_view text) {
    return WholeNumber(text, 1, kMaxPagesPerKeyword);
}

std::optional<int> BodyBudgetFromText(std::string_view text) {
    return WholeNumber(text, 1, kMaxBodyBudgetMiB);
}

bool IsUserAgentSetting(std::string_view text) {
    // Empty text passes. Any byte of 0x80 or more fails whether char is signed or not.
    if (text.size() > kMaxUserAgentBytes) return false;
    for (char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

bool IsHostSetting(const CString& value) {
    return IsHostAndPort(value.view());
}
