#include "io/text_file.h"

#include <algorithm>
#include <new>

#include "platform/file_system.h"
#include "text/code_page.h"
#include "text/encoding_guess.h"

namespace {

constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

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

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string DecodeTextFileToUtf8(std::string bytes) {
    if (std::string_view(bytes).starts_with(kUtf16LeMark))
        return Utf16LeToUtf8(std::string_view(bytes).substr(kUtf16LeMark.size()));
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
