#include "text/code_page.h"

#include <cstring>

#include "text/gbk.h"

namespace {

enum class Encoding { Invalid, Gbk, Utf8 };

Encoding EncodingOf(int codePage) {
    if (codePage == kCodePageAnsi || codePage == kCodePageGbk) return Encoding::Gbk;
    if (codePage == kCodePageUtf8) return Encoding::Utf8;
    return Encoding::Invalid;
}

constexpr char32_t kBad = 0xFFFFFFFF;

// One character of code page 936 at s[i]; advances i. kBad for an undefined byte or pair.
char32_t DecodeGbk(std::string_view s, size_t& i) {
    size_t len = gbk::CharLength(s.data(), i, s.size());
    uint16_t code = len == 2 ? static_cast<uint16_t>(static_cast<unsigned char>(s[i]) * 256 +
                                                     static_cast<unsigned char>(s[i + 1]))
                             : static_cast<unsigned char>(s[i]);
    i += len;
    if (len == 1 && gbk::IsLeadByte(static_cast<unsigned char>(code))) return kBad;
    int32_t cp = gbk::Decode(code);
    return cp < 0 ? kBad : static_cast<char32_t>(cp);
}

// One UTF-8 character at s[i]; advances i. A malformed sequence gives kBad once for its longest
// well-formed beginning (at least one byte), as the Unicode standard recommends.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    size_t need;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2, cp = c & 0x0F;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3, cp = c & 0x07;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        ++i;
        return kBad;
    }
    ++i;
    for (size_t k = 0; k < need; ++k, lo = 0x80, hi = 0xBF) {
        if (i >= s.size() || b(i) < lo || b(i) > hi) return kBad;
        cp = (cp << 6) | (b(i) & 0x3F);
        ++i;
    }
    return cp;
}

void EncodeGbk(char32_t cp, std::string& out) {
    if (cp == kBad)
        out += '?';
    else
        AppendAsGbk(cp, out);
}

void EncodeUtf8(char32_t cp, std::string& out) {
    if (cp == kBad) {
        out += '?';
    } else if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Convert(std::string_view in, Encoding from, Encoding to, bool* exact) {
    std::string out;
    out.reserve(in.size() + in.size() / 2);
    size_t i = 0;
    while (i < in.size()) {
        // ASCII is the same in both encodings: copy runs of it at once.
        size_t j = i;
        while (j < in.size() && static_cast<unsigned char>(in[j]) < 0x80) ++j;
        out.append(in.data() + i, j - i);
        if ((i = j) >= in.size()) break;
        char32_t cp = from == Encoding::Gbk ? DecodeGbk(in, i) : DecodeUtf8(in, i);
        size_t before = out.size();
        if (to == Encoding::Gbk)
            EncodeGbk(cp, out);
        else
            EncodeUtf8(cp, out);
        if (exact && (cp == kBad || (out.size() == before + 1 && out.back() == '?')))
            *exact = false;
    }
    return out;
}

}  // namespace

CString ConvertCodePage(const CString& text, int sourceCodePage, int targetCodePage) {
    Encoding from = EncodingOf(sourceCodePage);
    Encoding to = EncodingOf(targetCodePage);
    if (from == Encoding::Invalid || to == Encoding::Invalid) return CString();
    std::string_view in = text.view();
    in = in.substr(0, std::min(in.size(), std::strlen(text.GetString())));
    return CString(Convert(in, from, to, nullptr));
}

void ConvertUtf8ToGbkInPlace(CString& text) {
    std::string& s = text.str();
    s.resize(std::strlen(s.c_str()));
    // Each character is written no further than where it was read, so reading stays ahead.
    const std::string_view in(s);
    size_t written = 0;
    std::string piece;
    for (size_t i = 0; i < in.size();) {
        size_t j = i;
        while (j < in.size() && static_cast<unsigned char>(in[j]) < 0x80) ++j;
        std::memmove(s.data() + written, in.data() + i, j - i);
        written += j - i;
        if ((i = j) >= in.size()) break;
        piece.clear();
        EncodeGbk(DecodeUtf8(in, i), piece);
        std::memcpy(s.data() + written, piece.data(), piece.size());
        written += piece.size();
    }
    s.resize(written);
}

std::string WellFormedGbk(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        if (DecodeGbk(text, i) == kBad)
            out += '?';
        else
            out.append(text.substr(start, i - start));
    }
    return out;
}

void AppendAsGbk(char32_t cp, std::string& out) {
    int32_t code = gbk::Encode(cp);
    if (code < 0) {
        out += '?';
    } else if (code < 0x100) {
        out += static_cast<char>(code);
    } else {
        out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    }
}

bool IsValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();)
        if (DecodeUtf8(bytes, i) == kBad) return false;
    return true;
}

CString Gbk(std::string_view utf8) {
    std::string out;
    AppendGbk(utf8, out);
    return CString(std::move(out));
}

void AppendGbk(std::string_view utf8, std::string& out) {
    // Code page 936 never takes more bytes than UTF-8 for the same characters, and "?" stands
    // for at least one byte: room for the input is room enough, and no byte needs a check of it.
    const size_t start = out.size();
    out.resize(start + utf8.size());
    char* to = out.data() + start;
    const int32_t* const encode = gbk::EncodeTable();
    const auto byte = [utf8](size_t k) { return static_cast<unsigned char>(utf8[k]); };
    for (size_t i = 0; i < utf8.size();) {
        size_t j = i;
        // ASCII is the same in both, and addresses and links are mostly ASCII: eight bytes are
        // looked at a time.
        for (uint64_t word; j + sizeof word <= utf8.size(); j += sizeof word) {
            std::memcpy(&word, utf8.data() + j, sizeof word);
            if (word & 0x8080808080808080u) break;
        }
        while (j < utf8.size() && byte(j) < 0x80) ++j;
        std::memcpy(to, utf8.data() + i, j - i);
        to += j - i;
        if ((i = j) >= utf8.size()) break;
        int32_t code;
        const unsigned char lead = byte(i);
        // The three-byte form that holds Chinese text, led by a byte whose every continuation
        // gives a character (neither overlong nor a surrogate), is read here directly.
        if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && i + 2 < utf8.size() &&
            (byte(i + 1) & 0xC0) == 0x80 && (byte(i + 2) & 0xC0) == 0x80) {
            code = encode[(lead & 0x0F) << 12 | (byte(i + 1) & 0x3F) << 6 | (byte(i + 2) & 0x3F)];
            i += 3;
        } else {
            const char32_t cp = DecodeUtf8(utf8, i);
            code = cp == kBad ? -1 : gbk::Encode(cp);
        }
        if (code < 0) {
            *to++ = '?';
        } else if (code < 0x100) {
            *to++ = static_cast<char>(code);
        } else {
            *to++ = static_cast<char>(code >> 8);
            *to++ = static_cast<char>(code & 0xFF);
        }
    }
    out.resize(static_cast<size_t>(to - out.data()));
}

std::string Utf8(const CString& text) {
    return Convert(text.view(), Encoding::Gbk, Encoding::Utf8, nullptr);
}

bool GbkExact(std::string_view utf8, CString* out) {
    bool exact = true;
    std::string s = Convert(utf8, Encoding::Utf8, Encoding::Gbk, &exact);
    if (exact && out) *out = CString(std::move(s));
    return exact;
}

std::string WellFormedUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return Convert(bytes, Encoding::Utf8, Encoding::Utf8, nullptr);
}

void AppendAsUtf8(char32_t cp, std::string& out) {
    EncodeUtf8(cp, out);
}

size_t Utf8CutAtBoundary(std::string_view utf8, size_t limit) {
    if (utf8.size() <= limit) return utf8.size();
    // A continuation byte (10xxxxxx) never starts a character.
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}
