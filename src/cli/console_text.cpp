/*
 * Makes texts fit a console: ConsoleField drops control characters so a TAB-separated find line
 * stays whole, and EscapeControls shows them as visible escapes for messages. Both step through
 * UTF-8 by the lead byte and decode code points to tell C1 controls from printable text.
 * DisplayWidth and FitToColumns share ForEachCharacter, which counts each character as one or two
 * columns, so a line can be measured and cut without splitting a character.
 */
#include "cli/console_text.h"

#include "text/code_page.h"

namespace {

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
    // The lead byte sets the length: 0xC0-0xDF gives 2, 0xE0-0xEF 3, 0xF0-0xF7 4; a continuation
    // byte or 0xF8 and above is a one-byte stray.
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

char32_t CodePoint(std::string_view s, size_t at, size_t len) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[at + i]); };
    if (len == 1) return byte(0);
    // The mask keeps the lead's payload bits (0x1F for two bytes, 0x0F for three, 0x07 for four),
    // and each later byte adds six bits: E4 B8 AD gives 0x4, then 0x138, then 0x4E2D.
    char32_t cp = byte(0) & (0x7F >> len);
    for (size_t i = 1; i < len; ++i) cp = (cp << 6) | (byte(i) & 0x3F);
    return cp;
}

bool IsWide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

bool IsC1Control(char32_t cp) {
    return cp >= 0x80 && cp <= 0x9F;
}

// Calls `visit(start, length, columns)` for each character; stops when it returns false.
template <typename Visit>
void ForEachCharacter(std::string_view s, Visit visit) {
    for (size_t i = 0; i < s.size();) {
        size_t len = SequenceLength(static_cast<unsigned char>(s[i]));
        // A sequence cut off by the end of the text is shortened to the bytes left, so CodePoint
        // never reads past it.
        if (i + len > s.size()) len = s.size() - i;
        const int columns = IsWide(CodePoint(s, i, len)) ? 2 : 1;
        if (!visit(i, len, columns)) return;
        i += len;
    }
}

}  // namespace

std::string ConsoleField(std::string_view text) {
    const std::string utf8 = WellFormedUtf8(text);
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == '\t' || c == '\r' || c == '\n') {
            out += ' ';
        } else if (c < 0x20 || c == 0x7F) {
            continue;
        } else if (c == 0xC2 && i + 1 < utf8.size() &&
                   IsC1Control(static_cast<unsigned char>(utf8[i + 1]))) {
            // The byte after C2 equals the code point, so C2 85 is dropped whole.
            ++i;  // U+0080 to U+009F, two bytes in UTF-8
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string EscapeControls(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(utf8.size());
    const auto escapeByte = [&out](unsigned char c) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    };
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const size_t len = SequenceLength(c);
        if (c == '\t' || c == '\r' || c == '\n') {
            out += c == '\t' ? "\\t" : c == '\r' ? "\\r" : "\\n";
        } else if (c < 0x20 || c == 0x7F) {
            escapeByte(c);
        } else if (len > 1 && i + len <= utf8.size() && IsValidUtf8(utf8.substr(i, len)) &&
                   !IsC1Control(CodePoint(utf8, i, len))) {
            // A complete, valid character that is not a C1 control is copied and skipped past in
            // one step.
            out.append(utf8.substr(i, len));
            i += len;
            continue;
        } else if (c >= 0x80) {
            escapeByte(c);  // a stray byte, or a C1 control character a terminal may obey
        } else {
            out += static_cast<char>(c);
        }
        // Every other case moves on one byte, so each byte of a broken sequence is escaped alone:
        // E4 B8 then 'a' becomes \xe4\xb8a.
        ++i;
    }
    return out;
}

std::string FindLine(const Find& find) {
    return std::to_string(find.id) + '\t' + ConsoleField(find.address) + '\t' +
           ConsoleField(find.title) + '\t' + ConsoleField(find.url) + '\n';
}

int DisplayWidth(std::string_view utf8) {
    int width = 0;
    ForEachCharacter(utf8, [&](size_t, size_t, int columns) {
        width += columns;
        return true;
    });
    return width;
}

std::string FitToColumns(std::string_view utf8, int columns) {
    size_t end = 0;
    int used = 0;
    ForEachCharacter(utf8, [&](size_t start, size_t len, int width) {
        // Stops at the first character that would overflow: with 4 columns "中文a" keeps "中文", with
        // 3 only "中".
        if (used + width > columns) return false;
        used += width;
        end = start + len;
        return true;
    });
    return std::string(utf8.substr(0, end));
}
