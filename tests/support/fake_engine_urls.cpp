/*
 * Splits a URL into whether it is https, a lower-cased host, a path and percent-decoded query
 * parameters, and converts bytes to and from the hexadecimal and base64url forms the fake engine
 * puts into links. ParseFakeUrl fills a FakeUrl whose Param and Number read its parameter map; the
 * encoders stand alone.
 */
#include "support/fake_engine_urls.h"

#include <cctype>
#include <cstdlib>

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// atoi reads only leading digits, so "10abc" gives 10 and "" or "x" give 0.
int FakeUrl::Number(const char* key) const {
    return std::atoi(Param(key).c_str());
}

std::string FakeUrl::Param(const char* key) const {
    auto it = params.find(key);
    return it == params.end() ? std::string() : it->second;
}

// A % followed by two hex digits of either case becomes one byte, so "a%2Fb" gives "a/b"; a %
// without two digits after it is kept, and + stays +.
std::string PercentDecoded(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

FakeUrl ParseFakeUrl(const std::string& url) {
    FakeUrl p;
    std::string rest = url;
    if (const size_t scheme = rest.find("://"); scheme != std::string::npos) {
        p.secure = rest.compare(0, scheme, "https") == 0;
        rest = rest.substr(scheme + 3);
    }
    const size_t slash = rest.find('/');
    p.host = rest.substr(0, slash);
    for (char& c : p.host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string target = slash == std::string::npos ? "/" : rest.substr(slash);
    const size_t q = target.find('?');
    p.path = target.substr(0, q);
    if (q == std::string::npos) return p;
    std::string query = target.substr(q + 1);
    // Empty pairs such as the gap in "a=1&&b=2" are skipped, a key without "=" maps to "", keys
    // are not decoded, and a repeated key keeps its last value.
    for (size_t pos = 0; pos <= query.size();) {
        size_t amp = query.find('&', pos);
        if (amp == std::string::npos) amp = query.size();
        const std::string pair = query.substr(pos, amp - pos);
        const size_t eq = pair.find('=');
        if (!pair.empty())
            p.params[pair.substr(0, eq)] =
                eq == std::string::npos ? std::string() : PercentDecoded(pair.substr(eq + 1));
        pos = amp + 1;
    }
    return p;
}

std::string HexOf(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// An odd length or any non-hex digit gives "", never a partial result; upper-case digits are
// accepted too.
std::string FromHex(const std::string& hex) {
    std::string out;
    if (hex.size() % 2 != 0) return out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexValue(hex[i]);
        const int low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0) return std::string();
        out += static_cast<char>(high * 16 + low);
    }
    return out;
}

// Bits collect in `bits` and each six give one character; only the low bits are read, so older
// high bits do not matter. "M" gives "TQ": 010011, then the two leftover bits padded to 010000.
std::string Base64Url(const std::string& bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (unsigned char c : bytes) {
        bits = (bits << 8) | c;
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += kAlphabet[(bits >> count) & 63];
        }
    }
    if (count > 0) out += kAlphabet[(bits << (6 - count)) & 63];
    return out;
}
