#include "platform/profile.h"

#include <sys/stat.h>

#include <cerrno>
#include <new>
#include <vector>

#include "platform/file_system.h"
#include "text/gbk.h"

namespace {

enum class LineKind { Other, Section, Key };

struct IniLine {
    size_t begin = 0;       // first byte of the line
    size_t contentEnd = 0;  // where its line break (CR LF, LF or none at the end) begins
    size_t end = 0;         // first byte of the next line
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, spaces trimmed
    std::string_view value;  // raw text after "=", for a key
    bool blank = false;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Position of the first single-byte `c` that starts a character, or npos.
size_t FindChar(std::string_view s, char c) {
    for (size_t i = 0; i < s.size(); i += gbk::CharLength(s.data(), i, s.size()))
        if (s[i] == c) return i;
    return std::string_view::npos;
}

// Equality that ignores the letter case of single-byte characters only: the second byte of a
// double-byte character is compared exactly even when it looks like an ASCII letter.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    };
    for (size_t i = 0; i < a.size();) {
        size_t len = gbk::CharLength(a.data(), i, a.size());
        if (len == 2) {
            if (a.substr(i, 2) != b.substr(i, 2)) return false;
        } else if (lower(a[i]) != lower(b[i])) {
            return false;
        }
        i += len;
    }
    return true;
}

IniLine ClassifyLine(std::string_view text, size_t begin, size_t contentEnd, size_t end) {
    IniLine line;
    line.begin = begin;
    line.contentEnd = contentEnd;
    line.end = end;
    std::string_view content = TrimBlanks(text.substr(begin, contentEnd - begin));
    line.blank = content.empty();
    if (content.empty() || content.front() == ';') return line;
    if (content.front() == '[') {
        size_t close = FindChar(content, ']');
        if (close == std::string_view::npos) return line;
        line.kind = LineKind::Section;
        line.name = TrimBlanks(content.substr(1, close - 1));
        return line;
    }
    size_t eq = FindChar(content, '=');
    if (eq == std::string_view::npos) return line;
    line.kind = LineKind::Key;
    line.name = TrimBlanks(content.substr(0, eq));
    line.value = content.substr(eq + 1);
    return line;
}

std::vector<IniLine> ParseLines(std::string_view text) {
    std::vector<IniLine> lines;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t lf = text.find('\n', begin);
        size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
        size_t contentEnd = lf == std::string_view::npos ? text.size() : lf;
        if (contentEnd > begin && text[contentEnd - 1] == '\r') --contentEnd;
        lines.push_back(ClassifyLine(text, begin, contentEnd, end));
        begin = end;
    }
    return lines;
}

std::string DecodeValue(std::string_view raw) {
    std::string_view v = TrimBlanks(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

// The value as written after "=", such that DecodeValue gives it back unchanged.
std::string EncodeValue(std::string_view value) {
    const bool padded = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    if (!padded && !quoted) return std::string(value);
    return "\"" + std::string(value) + "\"";
}

// Index of the line holding the key within a matching section, or -1.
int FindKeyLine(const std::vector<IniLine>& lines, std::string_view section, std::string_view key) {
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == LineKind::Section)
            inSection = EqualNoCase(lines[i].name, section);
        else if (inSection && lines[i].kind == LineKind::Key && EqualNoCase(lines[i].name, key))
            return static_cast<int>(i);
    }
    return -1;
}

// Where a new key of the first matching section goes: after its last line that is not blank.
// npos when the section is missing.
size_t InsertionPoint(const std::vector<IniLine>& lines, std::string_view section) {
    size_t point = std::string_view::npos;
    for (const IniLine& line : lines) {
        if (line.kind == LineKind::Section) {
            if (point != std::string_view::npos) break;
            if (EqualNoCase(line.name, section)) point = line.end;
        } else if (point != std::string_view::npos && !line.blank) {
            point = line.end;
        }
    }
    return point;
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view ini, std::string_view section,
                                            std::string_view key) {
    const std::vector<IniLine> lines = ParseLines(ini);
    int at = FindKeyLine(lines, section, key);
    if (at < 0) return std::nullopt;
    return DecodeValue(lines[static_cast<size_t>(at)].value);
}

CString ProfileValueFromText(std::string_view ini, std::string_view section, std::string_view key,
                             const CString& defaultValue, int bufferSize) {
    if (bufferSize <= 0) return CString();
    std::optional<std::string> found = FindProfileValue(ini, section, key);
    std::string value = found ? std::move(*found) : defaultValue.str();
    value.resize(std::min(value.size(), value.find('\0')));
    value.resize(
        gbk::CutAtBoundary(value.data(), value.size(), static_cast<size_t>(bufferSize - 1)));
    return CString(std::move(value));
}

std::string SetProfileValue(std::string_view ini, std::string_view section, std::string_view key,
                            std::string_view value) {
    const std::vector<IniLine> lines = ParseLines(ini);
    const std::string entry = std::string(key) + "=" + EncodeValue(value);
    std::string out;
    int at = FindKeyLine(lines, section, key);
    if (at >= 0) {
        const IniLine& line = lines[static_cast<size_t>(at)];
        out.append(ini.substr(0, line.begin)).append(entry).append(ini.substr(line.contentEnd));
        return out;
    }
    size_t point = InsertionPoint(lines, section);
    const bool append = point == std::string_view::npos;
    if (append) point = ini.size();
    out.append(ini.substr(0, point));
    // A last line cut between CR and LF already has its CR, which reading took as the break.
    if (!out.empty() && out.back() == '\r') out += '\n';
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    if (append) out.append("[").append(section).append("]\r\n");
    out.append(entry).append("\r\n").append(ini.substr(point));
    return out;
}

CString ReadProfileValue(const CString& section, const CString& key, const CString& defaultValue,
                         int bufferSize, const std::string& fsPath) {
    try {
        std::string text;
        if (!ReadWholeFile(fsPath, &text)) text.clear();
        return ProfileValueFromText(text, section.view(), key.view(), defaultValue, bufferSize);
    } catch (const std::bad_alloc&) {
        // A file too large to take apart counts as one that cannot be read.
        return ProfileValueFromText("", section.view(), key.view(), defaultValue, bufferSize);
    }
}

namespace {

bool WriteProfileValueOrThrow(const CString& section, const CString& key, const CString& value,
                              const std::string& fsPath) {
    std::string text;
    const bool exists = ReadWholeFile(fsPath, &text);
    if (!exists) {
        struct stat st {};
        if (lstat(fsPath.c_str(), &st) == 0 || errno != ENOENT) return false;
        text.clear();
    }
    std::string updated = SetProfileValue(text, section.view(), key.view(), value.view());
    // Closing the window saves every option; unchanged ones cost no write and no flush.
    if (exists && updated == text) return true;
    return WriteFileAtomically(fsPath, updated);
}

}  // namespace

bool WriteProfileValue(const CString& section, const CString& key, const CString& value,
                       const std::string& fsPath) {
    if (HasLineBreak(section.view()) || HasLineBreak(key.view()) || HasLineBreak(value.view()))
        return false;
    try {
        return WriteProfileValueOrThrow(section, key, value, fsPath);
    } catch (const std::bad_alloc&) {
        return false;  // as for a file that cannot be read: its other lines would be lost
    }
}
