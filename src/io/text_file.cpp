#include "io/text_file.h"

#include <string>

#include "platform/file_system.h"
#include "text/code_page.h"
#include "text/encoding_guess.h"

namespace {

constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

CString DecodeUtf16Le(std::string_view units) {
    std::string out;
    out.reserve(units.size());
    const auto unitAt = [&](size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(units[i]) |
                                     static_cast<unsigned char>(units[i + 1]) << 8);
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

std::string Utf16LeToUtf8(std::string_view units) {
    std::string out;
    out.reserve(units.size() * 3 / 2);
    const auto unitAt = [&](size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(units[i]) |
                                     static_cast<unsigned char>(units[i + 1]) << 8);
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

}  // namespace

std::string DecodeTextFileToUtf8(std::string_view bytes) {
    if (bytes.starts_with(kUtf16LeMark)) return Utf16LeToUtf8(bytes.substr(kUtf16LeMark.size()));
    bytes = bytes.substr(0, std::min(bytes.size(), bytes.find('\0')));
    if (bytes.starts_with(kUtf8Mark)) return WellFormedUtf8(bytes.substr(kUtf8Mark.size()));
    if (LooksLikeUtf8(bytes)) return std::string(bytes);
    return Utf8(CString(bytes));
}

CString DecodeTextFileBytes(std::string_view bytes) {
    if (bytes.starts_with(kUtf16LeMark)) return DecodeUtf16Le(bytes.substr(kUtf16LeMark.size()));
    bytes = bytes.substr(0, std::min(bytes.size(), bytes.find('\0')));
    if (bytes.starts_with(kUtf8Mark)) return Gbk(bytes.substr(kUtf8Mark.size()));
    if (LooksLikeUtf8(bytes)) return Gbk(bytes);
    return CString(bytes);
}

CString ReadTextFile(CString path) {
    std::string unused;
    return ReadTextFile(path, &unused);
}

CString ReadTextFile(const CString& path, std::string* reason) {
    std::string bytes;
    reason->clear();
    if (!ReadWholeFile(FsPath(path), &bytes, reason)) return CString();
    return DecodeTextFileBytes(bytes);
}
