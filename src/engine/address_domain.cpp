#include "engine/address_domain.h"

#include <idn2.h>

#include <vector>

#include "engine/public_suffix.h"
#include "text/utf8_reader.h"

namespace {

// A run longer than this is no host name (253 characters, each up to four bytes).
constexpr size_t kLongestRun = 1024;

bool IsAsciiDomainByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Labels of letters, digits and inner hyphens; the last not all digits (no IP address or
// version number is a host name here). `starts` receives where each label but the first begins.
bool WellFormedAscii(std::string_view name, std::vector<size_t>* starts) {
    if (name.size() > 253) return false;
    size_t start = 0;
    int labels = 0;
    bool lastAllDigits = true;
    while (start <= name.size()) {
        size_t dot = name.find('.', start);
        if (dot == std::string_view::npos) dot = name.size();
        const std::string_view label = name.substr(start, dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        lastAllDigits = true;
        for (char c : label) {
            if (!IsAsciiDomainByte(static_cast<unsigned char>(c))) return false;
            if (c < '0' || c > '9') lastAllDigits = false;
        }
        ++labels;
        if (dot < name.size()) starts->push_back(dot + 1);
        start = dot + 1;
    }
    return labels >= 2 && !lastAllDigits;
}

}  // namespace

bool IsDomainCharacter(char32_t c) {
    if (c < 0x80) return IsAsciiDomainByte(static_cast<unsigned char>(c));
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    if (c >= 0x2000 && c <= 0x2BFF) return false;  // punctuation, symbols, arrows, box drawing
    if (c >= 0x2E00 && c <= 0x2E7F) return false;  // more punctuation
    if (c >= 0x3000 && c <= 0x303F) return false;  // CJK punctuation and the ideographic space
    if (c >= 0xD800 && c <= 0xF8FF) return false;  // surrogates and private use
    if (c >= 0xFE10 && c <= 0xFE6F) return false;  // vertical and small forms
    if (c >= 0xFF00) return c >= 0x10000 && c < 0x1F000;  // full-width forms, specials, emoji
    return true;
}

std::optional<std::string> AsciiDomain(std::string_view name) {
    if (name.empty() || name.size() > kLongestRun) return std::nullopt;
    bool ascii = true;
    for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    std::string result;
    if (ascii) {
        result = std::string(name);
    } else {
        uint8_t* converted = nullptr;
        const std::string input(name);
        const int rc = idn2_lookup_u8(reinterpret_cast<const uint8_t*>(input.c_str()), &converted,
                                      IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
        if (rc != IDN2_OK || !converted) {
            idn2_free(converted);
            return std::nullopt;
        }
        result = reinterpret_cast<const char*>(converted);
        idn2_free(converted);
    }
    // The list wants small letters and a terminated text; every label after a dot of that text
    // is itself such a text.
    char lower[256];
    if (result.size() >= sizeof lower) return std::nullopt;
    for (size_t i = 0; i < result.size(); ++i)
        lower[i] =
            result[i] >= 'A' && result[i] <= 'Z' ? static_cast<char>(result[i] + 32) : result[i];
    lower[result.size()] = '\0';
    thread_local std::vector<size_t> starts;
    starts.clear();
    if (!WellFormedAscii(std::string_view(lower, result.size()), &starts)) return std::nullopt;
    const PublicSuffixes& list = PublicSuffixes::Get();
    if (list.IsIcannSuffix(lower)) return std::nullopt;
    for (size_t start : starts)
        if (list.IsSuffix(lower + start)) return result;
    return std::nullopt;
}

namespace {

// Latin letters, accented ones included, against the letters of other scripts: a label that
// passes from one to the other is a domain followed by text ("tidewell.cn电话"), as Chinese pages
// write them without a space.
bool IsLatin(char32_t c) {
    return c < 0x80 || (c >= 0xC0 && c <= 0x24F) || (c >= 0x1E00 && c <= 0x1EFF);
}

}  // namespace

size_t DomainRunLength(std::string_view text) {
    Utf8Reader reader(text);
    size_t end = 0;
    bool labelStarted = false;
    bool latin = true;
    while (reader.Position() < text.size() && reader.Position() < kLongestRun) {
        const char32_t c = reader.Next();
        if (c == '.') {
            labelStarted = false;
        } else if (!IsDomainCharacter(c) || (labelStarted && IsLatin(c) != latin)) {
            break;
        } else if (!labelStarted) {
            labelStarted = true;
            latin = IsLatin(c);
        }
        end = reader.Position();
    }
    return end;
}

std::optional<DomainReading> ReadDomain(std::string_view text) {
    const size_t run = DomainRunLength(text);
    // The run as a whole, then shortened before each of its dots, longest first.
    for (size_t end = run; end > 0;) {
        size_t cut = end;
        // A sentence's full stop or a dash after an address is no part of its domain.
        while (cut > 0 && (text[cut - 1] == '.' || text[cut - 1] == '-')) --cut;
        if (cut > 0)
            if (std::optional<std::string> ascii = AsciiDomain(text.substr(0, cut)))
                return DomainReading{cut, std::move(*ascii)};
        const size_t dot = text.substr(0, cut).rfind('.');
        if (dot == std::string_view::npos) break;
        end = dot;
    }
    return std::nullopt;
}
