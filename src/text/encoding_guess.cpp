#include "text/encoding_guess.h"

#include <cstdint>

#include "text/code_page.h"
#include "text/gbk.h"

namespace {

// Characters other than ASCII in one reading: those of ordinary Chinese text and the others.
struct Tally {
    uint64_t ordinary = 0;
    uint64_t against = 0;
    uint64_t Total() const { return ordinary + against; }
};

bool IsAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsOrdinaryInUtf8(char32_t cp) {
    return (cp >= 0x4E00 && cp <= 0x9FFF) ||  // CJK Unified Ideographs
           (cp >= 0x3000 && cp <= 0x303F) ||  // CJK symbols and punctuation
           (cp >= 0xFF00 && cp <= 0xFFEF) ||  // full-width forms
           (cp >= 0x2010 && cp <= 0x203B) ||  // dashes, quotes, ellipsis, per mille
           cp == 0x00B7;                      // middle dot
}

bool IsLatin1Letter(char32_t cp) {
    return cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7;
}

// One UTF-8 character at i (the bytes are known to be well-formed); advances i.
char32_t NextUtf8(std::string_view s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = c & (0x7F >> length);
    for (size_t k = 1; k < length; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += length;
    return cp;
}

Tally TallyUtf8(std::string_view s) {
    Tally tally;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const bool afterLetter = i > 0 && IsAsciiLetter(static_cast<unsigned char>(s[i - 1]));
        const char32_t cp = NextUtf8(s, i);
        const bool beforeLetter = i < s.size() && IsAsciiLetter(static_cast<unsigned char>(s[i]));
        const bool inWord = IsLatin1Letter(cp) && (afterLetter || beforeLetter);
        (IsOrdinaryInUtf8(cp) || inWord ? tally.ordinary : tally.against) += 1;
    }
    return tally;
}

// GB2312's rows are A1 to F7 with trail bytes A1 to FE; row A9 holds box drawing, and rows AA
// to AF are empty in GB2312 (user-defined in code page 936).
bool IsOrdinaryInGbk(unsigned char lead, unsigned char trail) {
    if (trail < 0xA1 || trail == 0xFF) return false;
    return (lead >= 0xA1 && lead <= 0xA8) || (lead >= 0xB0 && lead <= 0xF7);
}

// The tally of the code-page-936 reading; false when a byte or pair is not code page 936.
bool TallyGbk(std::string_view s, Tally* tally) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t length = gbk::CharLength(s.data(), i, s.size());
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (length == 1 && c == 0x80) {  // the euro sign
            ++tally->against;
            ++i;
            continue;
        }
        if (length == 1) return false;  // a lead byte at the very end, or 0xFF
        const unsigned char trail = static_cast<unsigned char>(s[i + 1]);
        if (gbk::Decode(static_cast<uint16_t>(c << 8 | trail)) < 0) return false;
        (IsOrdinaryInGbk(c, trail) ? tally->ordinary : tally->against) += 1;
        i += 2;
    }
    return true;
}

bool HasHighByte(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

}  // namespace

bool LooksLikeUtf8(std::string_view bytes) {
    if (!HasHighByte(bytes) || !IsValidUtf8(bytes)) return false;
    const Tally utf8 = TallyUtf8(bytes);
    if (utf8.against == 0) return true;
    Tally gbk;
    if (!TallyGbk(bytes, &gbk)) return true;
    // Shares compared without division: against/total of each reading.
    return !(gbk.against * utf8.Total() < utf8.against * gbk.Total());
}
