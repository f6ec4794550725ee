// The choice between UTF-8 and code page 936 for a keyword file without a mark. The input is used
// three ways: as the file itself, as the choice of characters of a UTF-8 text of ordinary Chinese
// text, and as the choice of characters of a code-page-936 text that is also well-formed UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "io/text_file.h"
#include "text/code_page.h"
#include "text/encoding_guess.h"

namespace {

bool HasHighByte(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

// The choice is made on the file alone, and whatever it is the other reading was possible.
void CheckAnyBytes(std::string_view bytes) {
    const bool utf8 = LooksLikeUtf8(bytes);
    if (utf8 && (!IsValidUtf8(bytes) || !HasHighByte(bytes))) std::abort();
    // A file holding its text twice is read the same way.
    const std::string twice = std::string(bytes) + "\r\n" + std::string(bytes);
    if (LooksLikeUtf8(twice) != utf8) std::abort();
    // Behind a UTF-8 mark the bytes are UTF-8, whatever they look like.
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    if (DecodeTextFileToUtf8("\xEF\xBB\xBF" + std::string(bytes)) != WellFormedUtf8(text))
        std::abort();
}

void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-8 made only of ASCII, CJK Unified Ideographs and CJK punctuation always stays UTF-8.
void CheckOrdinaryUtf8(std::string_view bytes) {
    std::string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned value =
            static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1]);
        if (value < 0x1000)
            text += static_cast<char>(value % 0x80);
        else if (value < 0x2000)
            AppendUtf8(0x3000 + value % 0x40, text);
        else
            AppendUtf8(0x4E00 + value % 0x5200, text);
    }
    if (text.find('\0') != std::string::npos) text.resize(text.find('\0'));
    if (HasHighByte(text) && !LooksLikeUtf8(text)) std::abort();
}

// GB2312 ideographs whose lead byte is C2 to DF and trail byte A1 to BF are two-byte UTF-8 too,
// of characters that are never ordinary Chinese text but for the middle dot (C2 B7): such a
// text is code page 936.
void CheckGbkThatIsUtf8(std::string_view bytes) {
    std::string text;
    bool allMiddleDots = true;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned char lead = 0xC2 + static_cast<unsigned char>(bytes[i]) % 30;
        const unsigned char trail = 0xA1 + static_cast<unsigned char>(bytes[i + 1]) % 31;
        allMiddleDots = allMiddleDots && lead == 0xC2 && trail == 0xB7;
        text += static_cast<char>(lead);
        text += static_cast<char>(trail);
    }
    if (!text.empty() && LooksLikeUtf8(text) != allMiddleDots) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckAnyBytes(bytes);
    CheckOrdinaryUtf8(bytes);
    CheckGbkThatIsUtf8(bytes);
    return 0;
}
