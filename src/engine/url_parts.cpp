/*
 * Splits a fetch link into a secure flag, host, port and encoded path, and checks the authority
 * through SplitAuthority, which both SplitFetchUrl and IsHostAndPort share. SplitFetchUrl drops a
 * scheme prefix and the fragment, cuts at the first "/", sets the default port and then lets
 * SplitAuthority replace host and port. Url rebuilds the address with the port always written, and
 * WithoutDefaultPort takes a default port out again for display.
 */
#include "engine/url_parts.h"

#include <cctype>

#include "text/ascii.h"

namespace {

// Letters, digits, "-" and "_"; "-" neither first nor last.
bool IsHostLabel(std::string_view label) {
    // An empty label refuses a leading, trailing or doubled dot, since each of those splits off an
    // empty substring.
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
        return false;
    for (unsigned char c : label)
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    return true;
}

// Dot-separated labels. Anything else in a host (a user name with "@", a query with "?", a
// space, a byte of a national character) would make libcurl read the address differently from
// the way it was split, and names no server the fetcher could reach anyway.
bool IsHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    for (size_t start = 0;;) {
        const size_t dot = host.find('.', start);
        // A length of npos makes substr take the rest of the text, so the last label needs no
        // separate case.
        if (!IsHostLabel(host.substr(start, dot == std::string_view::npos ? dot : dot - start)))
            return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

bool IsIpv6Literal(std::string_view inner) {
    if (inner.empty()) return false;
    for (unsigned char c : inner)
        if (!std::isxdigit(c) && c != ':' && c != '.') return false;
    return true;
}

// "1" to "65535", digits only.
std::optional<uint16_t> ParsePort(std::string_view text) {
    // Six or more digits are refused here, so the value below stays under 100000 and cannot
    // overflow; "080" reads as 80, but "000080" is refused.
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (unsigned char c : text) {
        if (!std::isdigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    return static_cast<uint16_t>(value);
}

// Splits "host", "host:port", "[v6]" or "[v6]:port" into the target's host and port.
bool SplitAuthority(std::string_view authority, FetchTarget& target) {
    std::string_view host = authority;
    std::string_view portText;
    bool hasPort = false;
    // For "[::1]:8080", close is 4, the host keeps its brackets as "[::1]", and "8080" becomes the
    // port; any text after "]" other than ":port" is refused.
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos || !IsIpv6Literal(authority.substr(1, close - 1)))
            return false;
        host = authority.substr(0, close + 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return false;
            hasPort = true;
            portText = after.substr(1);
        }
    } else {
        // The first colon splits, so an unbracketed IPv6 address leaves colons in the port text,
        // which ParsePort refuses.
        size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            hasPort = true;
            host = authority.substr(0, colon);
            portText = authority.substr(colon + 1);
        }
        if (!IsHostName(host)) return false;
    }
    // Every refusal returns before the target is written, so a refused authority leaves the
    // caller's port and host untouched.
    if (hasPort) {
        std::optional<uint16_t> port = ParsePort(portText);
        if (!port) return false;
        target.port = *port;
    }
    target.host = std::string(host);
    return true;
}

}  // namespace

std::string FetchTarget::Url() const {
    // The port is written even when it is the scheme's default.
    std::string url = secure ? "https://" : "http://";
    url += host;
    url += ':';
    url += std::to_string(port);
    url += path;
    return url;
}

bool IsHostAndPort(std::string_view authority) {
    FetchTarget unused;
    return SplitAuthority(authority, unused);
}

std::optional<FetchTarget> SplitFetchUrl(const CString& url, uint16_t defaultPort) {
    std::string_view rest = url.view();
    if (rest.size() > kMaxFetchUrlBytes) return std::nullopt;
    FetchTarget target;
    if (AsciiStartsWithNoCase(rest, "http://")) {
        rest.remove_prefix(7);
    } else if (AsciiStartsWithNoCase(rest, "https://")) {
        rest.remove_prefix(8);
        target.secure = true;
    }
    // "#" and "/" are never the second byte of a double-byte character, so plain byte searches
    // cut the text where a character-aware search would.
    rest = rest.substr(0, rest.find('#'));
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    // For "h/a b?x", the authority is "h" and the path is "/a%20b?x".
    target.path = slash == std::string_view::npos ? "/" : EncodeUnsafeBytes(rest.substr(slash));
    // An https link always gets 443; with defaultPort 8080 an http link gets 8080, and with 0 it
    // gets 80. SplitAuthority replaces this only when the link gives a port.
    target.port = target.secure ? 443 : (defaultPort == 0 ? 80 : defaultPort);
    if (!SplitAuthority(authority, target)) return std::nullopt;
    return target;
}

std::string EncodeUnsafeBytes(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Each input byte yields at least one output byte, so this is a lower bound.
    out.reserve(text.size());
    for (unsigned char c : text) {
        // Byte 0xC3 becomes "%C3", its high nibble then its low one.
        if (c <= 0x20 || c >= 0x7F) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string WithoutDefaultPort(std::string url) {
    // The break stops the loop after the first scheme that matches, whether or not a port was
    // removed.
    for (auto [scheme, port] :
         {std::pair<std::string_view, std::string_view>{"http://", ":80"}, {"https://", ":443"}}) {
        if (!AsciiStartsWithNoCase(url, scheme)) continue;
        // The authority ends at the first "/", "?" or "#" after the scheme, or at the end of the
        // text.
        const size_t end = url.find_first_of("/?#", scheme.size());
        const size_t authorityEnd = end == std::string::npos ? url.size() : end;
        if (authorityEnd - scheme.size() > port.size() &&
            std::string_view(url).substr(authorityEnd - port.size(), port.size()) == port)
            url.erase(authorityEnd - port.size(), port.size());
        break;
    }
    return url;
}
