#include "io/text_file.h"

#include <algorithm>
#include <new>

#include "platform/file_system.h"
#include "text/code_page.h"
#include "text/encoding_guess.h"

namespace {

constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// How much of a file without a mark is looked at to tell UTF-16 by its NUL bytes.
constexpr size_t kUtf16Sample = 64 * 1024;

std::string Utf16ToUtf8(std::string_view units, bool bigEndian) {
    std::string out;
    out.reserve(units.size() * 3 / 2);
    const auto unitAt = [&](size_t i) {
        const auto low = static_cast<unsigned char>(units[i + (bigEndian ? 1 : 0)]);
        const auto high = static_cast<unsigned char>(units[i + (bigEndian ? 0 : 1)]);
        return static_cast<char16_t>(low | high << 8);
    };
    for (size_t i = 0; i + 1 < units.size(); i += 2) {
        const char16_t u = unitAt(i);
        if (u == 0) break;
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < units.size()) {
            const char16_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendAsUtf8(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), out);
                i += 2;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF)
            out += '?';  // a surrogate without its partner
        else
            AppendAsUtf8(u, out);
    }
    return out;
}

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::optional<bool> Utf16WithoutMark(std::string_view bytes) {
    // A zero-filled tail (a file cut short by a crash) says nothing about the text before it.
    size_t size = std::min(bytes.size(), kUtf16Sample);
    while (size > 0 && bytes[size - 1] == '\0') --size;
    size_t nuls[2] = {0, 0};      // at even and at odd offsets
    size_t lineEnds[2] = {0, 0};  // LF units of big- and of little-endian text
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != '\0') continue;
        ++nuls[i % 2];
        if (i % 2 == 0 && i + 1 < size && bytes[i + 1] == '\n') ++lineEnds[0];
        if (i % 2 == 1 && bytes[i - 1] == '\n') ++lineEnds[1];
    }
    // An LF unit is the surest sign, as U+0A00 is no character; without one, the NUL bytes of
    // the ASCII characters must far outnumber those of the characters whose other byte is zero
    // (such as 一 U+4E00).
    std::optional<bool> bigEndian;
    if (lineEnds[0] > 0 && lineEnds[1] == 0) bigEndian = true;
    if (lineEnds[1] > 0 && lineEnds[0] == 0) bigEndian = false;
    if (!bigEndian && lineEnds[0] == 0 && nuls[1] > nuls[0] * 4) bigEndian = false;
    if (!bigEndian && lineEnds[1] == 0 && nuls[0] > nuls[1] * 4) bigEndian = true;
    // A stray NUL in a file of another encoding is far rarer than one unit in 32.
    const size_t units = (size + 1) / 2;
    if (bigEndian && nuls[*bigEndian ? 0 : 1] * 32 < units) return std::nullopt;
    return bigEndian;
}

std::string DecodeTextFileToUtf8(std::string bytes) {
    const std::string_view view(bytes);
    if (view.starts_with(kUtf16LeMark)) return Utf16ToUtf8(view.substr(kUtf16LeMark.size()), false);
    if (view.starts_with(kUtf16BeMark)) return Utf16ToUtf8(view.substr(kUtf16BeMark.size()), true);
    // A UTF-8 mark is surer than any count of NUL bytes after it.
    if (!view.starts_with(kUtf8Mark))
        if (const std::optional<bool> bigEndian = Utf16WithoutMark(view))
            return Utf16ToUtf8(view, *bigEndian);
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    const bool marked = std::string_view(bytes).starts_with(kUtf8Mark);
    if (marked) bytes.erase(0, kUtf8Mark.size());
    if (marked || LooksLikeUtf8(bytes)) {
        if (IsValidUtf8(bytes)) return bytes;
        return WellFormedUtf8(bytes);
    }
    if (IsAscii(bytes)) return bytes;
    std::string utf8 = Utf8(CString(std::move(bytes)));
    return utf8;
}

std::string ReadTextFileUtf8(const std::string& fsPath, std::string* reason) {
    reason->clear();
    try {
        std::string bytes;
        if (!ReadWholeFile(fsPath, &bytes, reason)) return std::string();
        return DecodeTextFileToUtf8(std::move(bytes));
    } catch (const std::bad_alloc&) {
        *reason = kOutOfMemory;
        return std::string();
    }
}
