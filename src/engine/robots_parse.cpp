/*
 * Turns a robots.txt body into RobotsRules. The body is cut to kRobotsMaxBytes and split into
 * lines, and each line becomes a key and value record. A Reader takes the records in order,
 * tracking groups and keeping only the Allow, Disallow and Crawl-delay lines of groups naming "*".
 */
#include "engine/robots_parse.h"

#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include "text/ascii.h"

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The next line of `text` without its end, which is taken off `text`; nothing at the end.
std::optional<std::string_view> NextLine(std::string_view& text, bool lastLineComplete) {
    if (text.empty()) return std::nullopt;
    const size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        // When the size limit cut the body, its unterminated last line may be partial, so it is
        // dropped.
        if (!lastLineComplete) return std::nullopt;
        return std::exchange(text, std::string_view());
    }
    const std::string_view line = text.substr(0, end);
    // A CR followed by LF counts as one line end, and a lone CR or LF as one; e.g. "a\r\nb" gives
    // "a", then "b" (kept only when the body was whole).
    const size_t next =
        end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    text.remove_prefix(next);
    return line;
}

struct Record {
    std::string_view key;  // as written
    std::string_view value;
};

std::optional<Record> RecordOf(std::string_view line) {
    line = line.substr(0, std::min(line.find('#'), line.size()));
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return Record{Trimmed(line.substr(0, colon)), Trimmed(line.substr(colon + 1))};
}

std::optional<int> DelayMs(std::string_view value) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // The negated comparison rejects NaN as well as negative values.
    if (error != std::errc() || end != value.data() + value.size() || !(seconds >= 0))
        return std::nullopt;
    // E.g. "2.5" gives 2500 ms and "90" gives 60000.
    return seconds >= 60 ? 60000 : static_cast<int>(seconds * 1000);
}

// Group by group: whether the one being read is ours, and whether its User-agent lines are over.
struct Reader {
    std::vector<RobotsRule> rules;
    std::optional<int> delayMs;
    bool inGroup = false;
    bool groupHasRules = false;
    bool ours = false;

    void Take(const Record& r) {
        if (AsciiEqualsNoCase(r.key, "user-agent")) {
            // A User-agent line after rule lines opens a new group, so ours is reset; consecutive
            // User-agent lines keep one group, which stays ours once any of them names "*".
            if (!inGroup || groupHasRules) ours = false;
            inGroup = true;
            groupHasRules = false;
            if (r.value == "*") ours = true;
            return;
        }
        const bool allow = AsciiEqualsNoCase(r.key, "allow");
        const bool disallow = AsciiEqualsNoCase(r.key, "disallow");
        const bool delay = AsciiEqualsNoCase(r.key, "crawl-delay");
        if (!allow && !disallow && !delay) return;  // Sitemap and others belong to no group
        // Rule lines before the first User-agent line belong to no group and are ignored.
        if (!inGroup) return;
        // Set even for groups not ours, so that the next User-agent line starts a fresh group.
        groupHasRules = true;
        if (!ours) return;
        if (delay) {
            // When several lines ask for a delay, the longest one is kept.
            if (auto ms = DelayMs(r.value)) delayMs = std::max(delayMs.value_or(0), *ms);
        } else if (!r.value.empty() && (r.value.front() == '/' || r.value.front() == '*')) {
            rules.push_back({RobotsEncoded(r.value, true), allow});
        }
    }
};

}  // namespace

RobotsRules ParseRobots(std::string_view body) {
    // Whether nothing was cut decides whether NextLine keeps an unterminated last line.
    const bool whole = body.size() <= kRobotsMaxBytes;
    body = body.substr(0, kRobotsMaxBytes);
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    Reader reader;
    while (const std::optional<std::string_view> line = NextLine(body, whole))
        if (const std::optional<Record> record = RecordOf(*line)) reader.Take(*record);
    RobotsRules rules(std::move(reader.rules));
    if (reader.delayMs) rules.SetCrawlDelayMs(*reader.delayMs);
    return rules;
}

RobotsRules RobotsForAnswer(int status, std::string_view body) {
    if (status >= 200 && status < 300) return ParseRobots(body);
    if (status >= 400 && status < 500 && status != 429) return RobotsRules();
    return RobotsRules::DisallowAll();
}
