#include "io/text_file.h"

#include <new>
#include <string>

#include "platform/file_system.h"
#include "text/code_page.h"
#include "text/encoding_guess.h"

namespace {

constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// How much of a file without a mark is looked at to tell UTF-16 by its NUL bytes.
constexpr size_t kUtf16Sample = 64 * 1024;

CString DecodeUtf16(std::string_view units, bool bigEndian) {
    std::string out;
    out.reserve(units.size());
    const auto unitAt = [&](size_t i) {
        const auto low = static_cast<unsigned char>(units[i + (bigEndian ? 1 : 0)]);
        const auto high = static_cast<unsigned char>(units[i + (bigEndian ? 0 : 1)]);
        return static_cast<char16_t>(low | high << 8);
    };
    for (size_t i = 0; i + 1 < units.size(); i += 2) {
        char16_t u = unitAt(i);
        if (u == 0) break;
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < units.size()) {
            char16_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Code page 936 has nothing beyond the basic plane: one "?" for the pair.
                out += '?';
                i += 2;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF)
            out += '?';  // a surrogate without its partner
        else
            AppendAsGbk(u, out);
    }
    return CString(std::move(out));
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

CString DecodeTextFileBytes(std::string bytes) {
    // Decoded in the bytes' own storage where it can be: a keyword file may be a gibibyte.
    const std::string_view view(bytes);
    if (view.starts_with(kUtf16LeMark)) return DecodeUtf16(view.substr(kUtf16LeMark.size()), false);
    if (view.starts_with(kUtf16BeMark)) return DecodeUtf16(view.substr(kUtf16BeMark.size()), true);
    // A UTF-8 mark is surer than any count of NUL bytes after it.
    if (!view.starts_with(kUtf8Mark))
        if (const std::optional<bool> bigEndian = Utf16WithoutMark(view))
            return DecodeUtf16(view, *bigEndian);
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    const bool marked = std::string_view(bytes).starts_with(kUtf8Mark);
    if (marked) bytes.erase(0, kUtf8Mark.size());
    CString text(std::move(bytes));
    if (marked || LooksLikeUtf8(text.view())) ConvertUtf8ToGbkInPlace(text);
    return text;
}

CString ReadTextFile(CString path) {
    std::string unused;
    return ReadTextFile(path, &unused);
}

CString ReadTextFile(const CString& path, std::string* reason) {
    reason->clear();
    try {
        std::string bytes;
        if (!ReadWholeFile(FsPath(path), &bytes, reason)) return CString();
        return DecodeTextFileBytes(std::move(bytes));
    } catch (const std::bad_alloc&) {
        *reason = kOutOfMemory;
        return CString();
    }
}
