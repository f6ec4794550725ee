#include "engine/address_anchors.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "text/gbk.h"

namespace {

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether a local part can end just before an "@": a letter, a digit or "._+-'", the end of
// markup or of a reference, or the last byte of a character that may be invisible (or of any
// character of another script or charset). "}@media", " @user" and "(@" cannot.
bool CanEndLocalPart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c >= 0x80 || (c != 0 && std::strchr("._+-'>;", c) != nullptr);
}

// Whether a domain can begin just after an "@": a letter or digit of any script, markup, a
// reference, an escape or a percent-encoded byte.
bool CanBeginDomain(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c >= 0x80 || c == '<' || c == '&' || c == '\\' || c == '%';
}

// Calls `found` with the offset of every `c` in the page.
template <typename Found>
void EachByte(std::string_view page, char c, Found found) {
    const char* begin = page.data();
    const char* end = begin + page.size();
    for (const char* p = begin; p < end;) {
        const void* hit = std::memchr(p, c, static_cast<size_t>(end - p));
        if (!hit) return;
        const char* h = static_cast<const char*>(hit);
        found(static_cast<size_t>(h - begin));
        p = h + 1;
    }
}

template <typename Found>
void EachString(std::string_view page, std::string_view needle, Found found) {
    const char* begin = page.data();
    for (size_t p = 0; p + needle.size() <= page.size();) {
        const void* hit = memmem(begin + p, page.size() - p, needle.data(), needle.size());
        if (!hit) return;
        const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - begin);
        found(at);
        p = at + 1;
    }
}

// "&#64;", "&#064", "&#x40;", "&#X0040" and the like: a numeric reference to "@".
bool IsNumericAt(std::string_view s) {
    size_t p = 2;
    const bool hex = p < s.size() && (s[p] == 'x' || s[p] == 'X');
    if (hex) ++p;
    while (p < s.size() && s[p] == '0') ++p;
    return hex ? s.substr(p).starts_with("40") && !(p + 2 < s.size() && IsHex(s[p + 2]))
               : s.substr(p).starts_with("64") &&
                     !(p + 2 < s.size() && s[p + 2] >= '0' && s[p + 2] <= '9');
}

// The hex digits at the start of `s`.
std::string_view HexRun(std::string_view s) {
    size_t n = 0;
    while (n < s.size() && IsHex(s[n])) ++n;
    return s.substr(0, n);
}

}  // namespace

PageAnchors FindAnchors(std::string_view page, bool gb18030) {
    PageAnchors anchors;
    std::vector<uint32_t>& at = anchors.at;
    const auto starts = [&](size_t p) {
        return !gb18030 || gbk::IsCharBoundary(page.data(), 0, p);
    };
    EachByte(page, '@', [&](size_t p) {
        if (p == 0 || p + 1 >= page.size()) return;
        if (CanEndLocalPart(static_cast<unsigned char>(page[p - 1])) &&
            CanBeginDomain(static_cast<unsigned char>(page[p + 1])) && starts(p))
            at.push_back(static_cast<uint32_t>(p));
    });
    const size_t plain = at.size();
    EachByte(page, '&', [&](size_t p) {
        const std::string_view s = page.substr(p, 12);
        if ((s.size() > 2 && s[1] == '#' && IsNumericAt(s)) || s.starts_with("&commat;"))
            at.push_back(static_cast<uint32_t>(p));
    });
    EachByte(page, '%', [&](size_t p) {
        if (page.substr(p + 1, 2) == "40") at.push_back(static_cast<uint32_t>(p));
    });
    EachByte(page, '\\', [&](size_t p) {
        const std::string_view s = page.substr(p + 1, 5);
        if ((s == "u0040" || s.starts_with("x40")) && starts(p))
            at.push_back(static_cast<uint32_t>(p));
    });
    if (at.size() != plain) std::sort(at.begin(), at.end());

    // Each protected address once per page, whichever of the two forms names it. Cloudflare
    // serves the script that decodes them, and links them, under /cdn-cgi/: a page without it
    // holds none.
    if (!memmem(page.data(), page.size(), "/cdn-cgi/", 9)) return anchors;
    std::set<std::string, std::less<>> hidden;
    EachString(page, "data-cfemail", [&](size_t p) {
        std::string_view rest = page.substr(p + 12, 520);
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '=' ||
                                 rest.front() == '"' || rest.front() == '\''))
            rest.remove_prefix(1);
        const std::string_view value = HexRun(rest);
        if (!value.empty()) hidden.emplace(value);
    });
    EachString(page, "/cdn-cgi/l/email-protection#", [&](size_t p) {
        const std::string_view value = HexRun(page.substr(p + 28, 512));
        if (!value.empty()) hidden.emplace(value);
    });
    anchors.protectedAddresses = static_cast<int>(hidden.size());
    return anchors;
}
