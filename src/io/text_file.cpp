#include "io/text_file.h"

#include <new>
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

}  // namespace

CString DecodeTextFileBytes(std::string bytes) {
    // Decoded in the bytes' own storage where it can be: a keyword file may be a gibibyte.
    if (std::string_view(bytes).starts_with(kUtf16LeMark))
        return DecodeUtf16Le(std::string_view(bytes).substr(kUtf16LeMark.size()));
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
