/*
 * Builds three 65536-entry tables once from iconv's CP936 converter: code to Unicode scalar, BMP
 * scalar to code, and double-byte code to its lower-case double-byte code. Every gbk lookup reads
 * these tables. BuildLower reads the other two tables, so it must run after BuildDecode and
 * BuildEncode. When a converter cannot be opened, its table keeps -1 in every entry and lookups in
 * it report nothing.
 */
#include "text/gbk.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace gbk {
namespace {

// Both directions of code page 936 as tables, built once from iconv's "CP936" (GBK with the euro
// sign at 0x80, never the four-byte sequences of GB18030). Tables keep every later conversion
// free of locks, locale and per-call iconv state.
struct Tables {
    std::vector<int32_t> decode = std::vector<int32_t>(0x10000, -1);  // code -> scalar
    std::vector<int32_t> encode = std::vector<int32_t>(0x10000, -1);  // BMP scalar -> code
    // 0 means no partner; only entries from 0x8100 up are ever filled.
    std::vector<uint16_t> lower = std::vector<uint16_t>(0x10000, 0);  // code -> lower code
};

int32_t IconvOne(iconv_t cd, const char* in, size_t inLen, char* out, size_t outCap,
                 size_t* outLen) {
    // Resets the converter's shift state, so that each conversion starts fresh.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in);
    char* outPtr = out;
    size_t inLeft = inLen;
    size_t outLeft = outCap;
    // Input left over counts as failure, as iconv may stop early without an error.
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return -1;
    *outLen = outCap - outLeft;
    return 0;
}

void BuildDecode(Tables& t) {
    iconv_t cd = iconv_open("UTF-32LE", "CP936");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    auto one = [&](const char* in, size_t n) -> int32_t {
        char out[16];
        size_t outLen = 0;
        // Anything but exactly four output bytes is not one scalar, so it decodes to -1.
        if (IconvOne(cd, in, n, out, sizeof out, &outLen) != 0 || outLen != 4) return -1;
        uint32_t v;
        std::memcpy(&v, out, 4);
        return static_cast<int32_t>(v);
    };
    for (int b = 0; b < 0x100; ++b) {
        // A lead byte has no single-byte meaning; its entry stays -1, and it is decoded only in
        // pairs.
        if (IsLeadByte(static_cast<unsigned char>(b))) continue;
        char c = static_cast<char>(b);
        t.decode[b] = b < 0x80 ? b : one(&c, 1);
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            t.decode[lead * 256 + trail] = one(pair, 2);
        }
    }
    iconv_close(cd);
}

void BuildEncode(Tables& t) {
    iconv_t cd = iconv_open("CP936", "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    for (uint32_t cp = 0; cp < 0x10000; ++cp) {
        if (cp < 0x80) {
            t.encode[cp] = static_cast<int32_t>(cp);
            continue;
        }
        // Surrogates are not scalar values, so their entries stay -1.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        char in[4];
        std::memcpy(in, &cp, 4);
        char out[8];
        size_t outLen = 0;
        if (IconvOne(cd, in, 4, out, sizeof out, &outLen) != 0) continue;
        auto u = [&](int i) { return static_cast<unsigned char>(out[i]); };
        // An output is stored only when the lead-byte model reads it back as one character of the
        // same length.
        if (outLen == 1 && !IsLeadByte(u(0))) {
            t.encode[cp] = u(0);
        } else if (outLen == 2 && IsLeadByte(u(0))) {
            t.encode[cp] = u(0) * 256 + u(1);
        }
    }
    iconv_close(cd);
}

// The Unicode simple lower-case mapping, taken from the C library's built-in UTF-8 locale, which
// does not depend on the user's locale settings.
char32_t SimpleLower(char32_t cp, locale_t loc) {
    if (loc != static_cast<locale_t>(0))
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), loc));
    // Without that locale: the cased scripts that code page 936 holds.
    struct Range {
        char32_t first, last, delta;
    };
    static constexpr Range kRanges[] = {
        {0x0391, 0x03A9, 0x20}, {0x0410, 0x042F, 0x20}, {0x0401, 0x0401, 0x50},
        {0x2160, 0x216F, 0x10}, {0xFF21, 0xFF3A, 0x20},
    };
    for (const Range& r : kRanges)
        if (cp >= r.first && cp <= r.last && cp != 0x03A2) return cp + r.delta;
    return cp;
}

void BuildLower(Tables& t) {
    locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    for (uint32_t code = 0x8100; code < 0x10000; ++code) {
        int32_t cp = t.decode[code];
        // Skips codes that code page 936 leaves undefined.
        if (cp <= 0) continue;
        char32_t low = SimpleLower(static_cast<char32_t>(cp), loc);
        if (low == static_cast<char32_t>(cp) || low >= 0x10000) continue;
        int32_t enc = t.encode[low];
        // A partner is kept only when it is double-byte too, so lower-casing never changes a
        // length. For example, 0xA3C1 decodes to U+FF21, which lowers to U+FF41 and encodes as
        // 0xA3E1.
        if (enc >= 0x8100) t.lower[code] = static_cast<uint16_t>(enc);
    }
    if (loc != static_cast<locale_t>(0)) freelocale(loc);
}

const Tables& GetTables() {
    // A function-local static is initialised once, even when threads race, and it is never freed.
    static const Tables* tables = [] {
        auto* t = new Tables;
        BuildDecode(*t);
        BuildEncode(*t);
        BuildLower(*t);
        return t;
    }();
    return *tables;
}

}  // namespace

size_t CutAtBoundary(const char* s, size_t n, size_t limit) {
    if (limit >= n) return n;
    // Example: "a\xB0\xA1" with limit 2. The one lead byte before position 2 makes that position
    // odd, so the cut is at 1.
    return IsCharBoundary(s, 0, limit) ? limit : limit - 1;
}

int32_t Decode(uint16_t code) {
    return GetTables().decode[code];
}

int32_t Encode(char32_t cp) {
    return cp < 0x10000 ? GetTables().encode[cp] : -1;
}

const int32_t* EncodeTable() {
    return GetTables().encode.data();
}

uint16_t LowerDoubleByte(uint16_t code) {
    return GetTables().lower[code];
}

}  // namespace gbk
