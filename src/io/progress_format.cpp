/*
 * Builds and reads the CR LF text of a progress file, and turns a saved index into the place a run
 * resumes. ComposeProgressText writes the lines that ParseProgressText reads back through ValueOf,
 * which finds keys in any letter case. ResumeIndex then checks the parsed index against the loaded
 * list and the shard, and returns -1 to discard the file.
 */
#include "io/progress_format.h"

#include <algorithm>
#include <climits>

namespace {

constexpr std::string_view kHeader = "[VivoZurevirProgress]\r\n";
constexpr std::string_view kShardKey = "Shard=";
constexpr std::string_view kCleanedLine = "KeywordsCleaned=1\r\n";

// The value after the first occurrence of an ASCII key in any letter case, up to the next CR LF,
// cut from the original text: lower-casing keeps every length, so positions agree.
std::optional<CString> ValueOf(const CString& text, std::string_view key) {
    int start = text.FindAsciiNoCase(key);
    if (start < 0) return std::nullopt;
    start += static_cast<int>(key.size());
    // The search starts after the key, so a value with no CR LF after it counts as missing.
    int end = text.Find("\r\n", start);
    if (end < 0) return std::nullopt;
    return text.Mid(start, end - start);
}

}  // namespace

CString ComposeProgressText(const CString& keywordFilePath, int keyIndex, KeywordShard shard) {
    CString text = CString(kHeader) + "KeywordFilePath=" + keywordFilePath +
                   "\r\nKeyIndex=" + FormatText("%d", keyIndex) + "\r\n";
    if (!shard.IsWhole()) text += CString(std::string(kShardKey) + ShardText(shard) + "\r\n");
    return text + CString(kCleanedLine);
}

int ParseKeyIndex(std::string_view value) {
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    long long n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        n = n * 10 + (value[i] - '0');
        // The cap keeps n in range for any number of digits and lets a negative value reach
        // INT_MIN exactly: "-99999999999" gives -2147483648, "+99999999999" gives 2147483647.
        if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) return static_cast<int>(-n);
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

std::optional<ProgressFileContent> ParseProgressText(std::string_view bytes) {
    // The text stops at the first NUL byte; with none, find gives npos and min keeps every byte.
    const CString text(bytes.substr(0, std::min(bytes.size(), bytes.find('\0'))));
    if (!text.view().starts_with(kHeader)) return std::nullopt;
    std::optional<CString> path = ValueOf(text, "keywordfilepath=");
    if (!path || path->IsEmpty()) return std::nullopt;
    std::optional<CString> index = ValueOf(text, "keyindex=");
    ProgressFileContent content{*path, index ? ParseKeyIndex(index->view()) : 0, KeywordShard()};
    // The CR LF in the key makes it match only at the start of a line.
    if (std::optional<CString> shard = ValueOf(text, "\r\nshard=")) {
        const std::optional<KeywordShard> parsed = ParseShard(shard->view());
        if (!parsed) return std::nullopt;
        content.shard = *parsed;
    }
    const std::optional<CString> cleaned = ValueOf(text, "\r\nkeywordscleaned=");
    content.keywordsCleaned = cleaned && *cleaned == "1";
    return content;
}

namespace {

// The shard's last index at or before `index`, or -1.
int ShardIndexAtOrBefore(int index, KeywordShard shard) {
    if (index < shard.index) return -1;
    // Example: shard index 2, count 3 (keywords 2, 5, 8), index 7: 7 - (5 % 3) = 5.
    return index - (index - shard.index) % shard.count;
}

}  // namespace

int ResumeIndex(const ProgressFileContent& progress, int count, int uncleanedMapped) {
    const KeywordShard shard = progress.shard;
    const int saved = progress.keyIndex;
    if (saved < 0 || ShardPosition(saved, shard) < 0) return -1;
    if (progress.keywordsCleaned) return saved < count ? saved : -1;
    if (uncleanedMapped < 0 || count == 0) return -1;
    int index = uncleanedMapped;
    // A mapped index that differs from the saved one means lines before it were dropped, so the
    // shard starts again at its first keyword.
    if (!shard.IsWhole() && uncleanedMapped != saved) index = shard.index;
    // Clamping to count - 1 resumes at the last keyword. Example: shard index 1, count 4, mapped 7
    // gives 7 - (6 % 4) = 5.
    return ShardIndexAtOrBefore(std::min(index, count - 1), shard);
}
