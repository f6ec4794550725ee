/*
 * Resolves a link found on a page against the page's address the way a browser does. ResolveLink
 * strips the link with Cleaned, cuts it into a Reference with SplitLink and SplitRest, and merges
 * a relative one with the split base. Serialized then converts the host through libidn2, drops a
 * default port and escapes each part with its own set of characters. LocationOf, QueryValue and
 * HasWebScheme reuse the same splitting helpers to answer smaller questions about an address.
 */
#include "engine/url_resolve.h"

#include <idn2.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "text/ascii.h"
#include "text/code_page.h"

namespace {

// A URL or a relative reference cut into its parts, not yet encoded.
struct Reference {
    std::string scheme;  // lower case; empty for a relative reference
    std::optional<std::string> authority;
    std::string path;
    // An empty query differs from none: "x?" keeps one, and Serialized writes it as a bare "?".
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

bool IsSchemeChar(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

// The scheme before the first ":", or empty when the text does not start with one.
std::string SchemeOf(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // The check i > 0 means a leading ":" gives no scheme; "HTTP:x" gives "http", and a digit
        // as the first byte gives none.
        if (text[i] == ':' && i > 0) return AsciiLowered(std::string(text.substr(0, i)));
        if (!IsSchemeChar(text[i], i == 0)) break;
    }
    return {};
}

bool IsWebScheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https";
}

// What a browser strips before it reads a link.
std::string Cleaned(std::string_view link) {
    const auto edge = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!link.empty() && edge(link.front())) link.remove_prefix(1);
    while (!link.empty() && edge(link.back())) link.remove_suffix(1);
    std::string out;
    for (char c : link)
        if (c != '\t' && c != '\n' && c != '\r') out += c;
    return out;
}

// Cuts the text after its scheme into authority, path, query and fragment.
void SplitRest(std::string_view rest, bool authority, Reference& ref) {
    // The fragment is cut first, so a "?" inside it stays part of the fragment.
    if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
        ref.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const size_t question = rest.find('?'); question != std::string_view::npos) {
        ref.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    std::string head(rest);
    // Backslashes are replaced only before the query, so the query and fragment keep theirs.
    std::replace(head.begin(), head.end(), '\\', '/');
    if (authority) {
        // Any run of leading slashes is skipped: "////h/x" gives the authority "h" and the path
        // "/x".
        const size_t start = std::min(head.find_first_not_of('/'), head.size());
        const size_t slash = std::min(head.find('/', start), head.size());
        ref.authority = head.substr(start, slash - start);
        head = head.substr(slash);
    }
    ref.path = head;
}

// `link` cut into its parts; `baseScheme` decides how a link with the same scheme but no
// slashes reads ("http:x" on an http page is the relative "x").
Reference SplitLink(std::string_view link, std::string_view baseScheme) {
    Reference ref;
    ref.scheme = SchemeOf(link);
    std::string_view rest = link.substr(ref.scheme.empty() ? 0 : ref.scheme.size() + 1);
    const bool slashed = rest.starts_with('/') || rest.starts_with('\\');
    // On an http base, "http:x" loses its scheme and becomes the relative "x", while "http:/x" and
    // "https:x" keep theirs.
    if (ref.scheme == baseScheme && !slashed) ref.scheme.clear();
    // Other schemes are returned unsplit; Serialized refuses them because they are not web
    // schemes.
    if (!ref.scheme.empty() && !IsWebScheme(ref.scheme)) return ref;
    // A link such as "//host/x" has no scheme but still names an authority.
    const bool twoSlashes = rest.size() > 1 && (rest[0] == '/' || rest[0] == '\\') &&
                            (rest[1] == '/' || rest[1] == '\\');
    SplitRest(rest, !ref.scheme.empty() || twoSlashes, ref);
    return ref;
}

std::string WithoutDotSegments(std::string_view path) {
    std::vector<std::string_view> segments;
    size_t at = 0;
    while (at < path.size()) {
        // Each segment keeps its leading "/". For "/a/b/../c" the segments are "/a" and "/b";
        // "/.." pops "/b", and "/c" gives "/a/c".
        const size_t next = std::min(path.find('/', at + 1), path.size());
        std::string_view segment = path.substr(at, next - at);  // with its leading "/"
        const bool last = next == path.size();
        if (segment == "/." || segment == ".") {
            // A final "." or ".." leaves a trailing "/": "/a/." gives "/a/", and "/a/.." gives
            // "/".
            if (last) segments.push_back("/");
        } else if (segment == "/.." || segment == "..") {
            // Going above the root removes nothing, so "/../x" gives "/x".
            if (!segments.empty()) segments.pop_back();
            if (last) segments.push_back("/");
        } else {
            segments.push_back(segment);
        }
        at = next;
    }
    std::string out;
    for (std::string_view s : segments) out += s;
    return out;
}

bool HasDotSegment(std::string_view path) {
    return path == "." || path == ".." || path.starts_with("./") || path.starts_with("../") ||
           path.find("/./") != std::string_view::npos ||
           path.find("/../") != std::string_view::npos || path.ends_with("/.") ||
           path.ends_with("/..");
}

// The reference made absolute against `base` (RFC 3986, section 5.2).
Reference Merged(Reference ref, const Reference& base) {
    // A link with its own scheme is taken whole; nothing of the base applies.
    if (!ref.scheme.empty()) return ref;
    ref.scheme = base.scheme;
    if (ref.authority) return ref;
    ref.authority = base.authority;
    // With an empty path, the base's path is used, and its query too unless the link has one:
    // "#top" on "/a?q" gives "/a?q#top".
    if (ref.path.empty()) {
        ref.path = base.path;
        if (!ref.query) ref.query = base.query;
    } else if (!ref.path.starts_with('/')) {
        // "x" on the base path "/a/b" gives "/a/x"; a base with an empty path gives "/x".
        const size_t slash = base.path.rfind('/');
        ref.path = (slash == std::string::npos ? "/" : base.path.substr(0, slash + 1)) + ref.path;
    }
    return ref;
}

const char kHex[] = "0123456789ABCDEF";

void AppendEscaped(unsigned char byte, std::string& out) {
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

// The text with every byte outside printable ASCII, and every character of `unsafe`, escaped.
std::string Escaped(std::string_view text, std::string_view unsafe) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // "%" is not in the escaped range, so escapes already written pass through unchanged.
        if (byte <= 0x20 || byte >= 0x7F || unsafe.find(c) != std::string_view::npos)
            AppendEscaped(byte, out);
        else
            out += c;
    }
    return out;
}

size_t Utf8Length(unsigned char lead) {
    // A continuation byte (0x80 to 0xBF) counts as a single byte here; QueryInGbk then catches
    // malformed sequences through IsValidUtf8.
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

uint32_t CodePoint(std::string_view utf8) {
    // The lead-byte mask is 0x1F for two bytes, 0x0F for three and 0x07 for four: for C3 A9, (0xC3
    // & 0x1F) << 6 | 0x29 gives 233.
    uint32_t cp = static_cast<unsigned char>(utf8[0]) & (0x7F >> utf8.size());
    for (size_t i = 1; i < utf8.size(); ++i) cp = (cp << 6) | (utf8[i] & 0x3F);
    return cp;
}

// A UTF-8 query in GBK, as a browser encodes a form on a GBK page: a character GBK lacks becomes
// the character reference "&#N;", escaped; malformed bytes stay as they are.
std::string QueryInGbk(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        // The clamp stops a truncated sequence at the end of the text from reading past it.
        size_t n = std::min(Utf8Length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const std::string_view ch = utf8.substr(i, n);
        CString gbk;
        if (n == 1 || !IsValidUtf8(ch)) {
            out += ch.front();
            n = 1;
        } else if (GbkExact(ch, &gbk)) {
            out += gbk.str();
        } else {
            // Written as "%26%23N%3B", the escaped form of "&#N;", so the "&" cannot split the
            // query into a new parameter; Escaped leaves these escapes as they are.
            out += "%26%23" + std::to_string(CodePoint(ch)) + "%3B";
        }
        i += n;
    }
    return out;
}

// A host as a browser writes it: lower case ASCII, a non-ASCII name in punycode. Nothing for a
// host with a character no host name holds.
std::optional<std::string> AsciiHost(std::string_view written) {
    // The host is decoded before it is checked, so "ex%2Fample" becomes "ex/ample" and the "/"
    // check below refuses it.
    std::string host = PercentDecode(written);
    if (host.empty()) return std::nullopt;
    // A bracketed host is checked by its character set only and then lower-cased.
    if (host.front() == '[')
        return host.back() == ']' &&
                       host.find_first_not_of("[]:.0123456789abcdefABCDEF") == std::string::npos
                   ? std::optional(AsciiLowered(host))
                   : std::nullopt;
    const bool ascii = std::all_of(host.begin(), host.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        char* converted = nullptr;
        // IDN2_NFC_INPUT normalises the name before conversion; the buffer is allocated by
        // libidn2, copied, then freed with idn2_free.
        if (idn2_to_ascii_8z(host.c_str(), &converted, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT) !=
            IDN2_OK)
            return std::nullopt;
        host = converted;
        idn2_free(converted);
    }
    // This check runs after conversion, so it also applies to the punycode result.
    for (char c : host)
        if (static_cast<unsigned char>(c) <= 0x20 ||
            std::string_view("#%/:<>?@[\\]^|").find(c) != std::string_view::npos)
            return std::nullopt;
    return AsciiLowered(host);
}

// "user@host:port" with the host in ASCII and a default port dropped.
std::optional<std::string> AsciiAuthority(std::string_view authority, std::string_view scheme) {
    std::string userinfo;
    // The last "@" splits, so in "a@b@h" the user information is "a@b".
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
        userinfo = Escaped(authority.substr(0, at), "\"<>`") + "@";
        authority = authority.substr(at + 1);
    }
    std::string_view port;
    const size_t colon = authority.rfind(':');
    // A colon followed later by "]" lies inside an IPv6 literal, so "[::1]" alone keeps its
    // colons, while "[::1]:8080" splits.
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        port = authority.substr(colon + 1);
        authority = authority.substr(0, colon);
    }
    // At most five digits, checked before strtol, so the number fits in a long.
    if (port.find_first_not_of("0123456789") != std::string_view::npos || port.size() > 5)
        return std::nullopt;
    const std::optional<std::string> host = AsciiHost(authority);
    if (!host) return std::nullopt;
    const long number = port.empty() ? -1 : std::strtol(std::string(port).c_str(), nullptr, 10);
    if (number > 65535) return std::nullopt;
    const long defaultPort = scheme == "https" ? 443 : 80;
    // "h:80" on http gives "h", "h:0080" gives "h" as well, and an empty port ("h:") gives -1, so
    // the colon is dropped.
    const bool keepPort = number >= 0 && number != defaultPort;
    return userinfo + *host + (keepPort ? ":" + std::to_string(number) : "");
}

std::optional<std::string> Serialized(const Reference& url, PageEncoding queryEncoding) {
    if (!IsWebScheme(url.scheme) || !url.authority) return std::nullopt;
    const std::optional<std::string> authority = AsciiAuthority(*url.authority, url.scheme);
    if (!authority) return std::nullopt;
    std::string out = url.scheme + "://" + *authority;
    // Dot segments are resolved only when present, so any other path is escaped unchanged.
    out += Escaped(HasDotSegment(url.path) ? WithoutDotSegments(url.path) : url.path, "\"<>`{}");
    if (url.query) {
        const bool gbk = queryEncoding == PageEncoding::kGbk;
        out += "?" + Escaped(gbk ? QueryInGbk(*url.query) : *url.query, "\"<>'");
    }
    if (url.fragment) out += "#" + Escaped(*url.fragment, "\"<>`");
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> ResolveLink(std::string_view base, std::string_view link,
                                       PageEncoding queryEncoding) {
    const std::string cleaned = Cleaned(link);
    const std::string baseScheme = SchemeOf(base);
    // A base that is not http or https passes no scheme, so "http:x" keeps its own scheme there.
    Reference ref = SplitLink(cleaned, IsWebScheme(baseScheme) ? baseScheme : "");
    if (ref.scheme.empty()) {
        if (!IsWebScheme(baseScheme)) return std::nullopt;
        Reference absolute;
        absolute.scheme = baseScheme;
        // SchemeOf guarantees that base starts with baseScheme followed by ":", so skipping that
        // many bytes leaves the text after the colon.
        SplitRest(base.substr(baseScheme.size() + 1), true, absolute);
        ref = Merged(std::move(ref), absolute);
    }
    return Serialized(ref, queryEncoding);
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // "%4" at the end and "%zz" stay as written; "%41" with exactly three bytes left passes
        // since 0 + 2 < 3.
        const int high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low >= 0) {
            // Decoded once only: "%2541" becomes "%41".
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<UrlLocation> LocationOf(std::string_view url) {
    const Reference ref = SplitLink(Cleaned(url), "");
    if (!IsWebScheme(ref.scheme) || !ref.authority) return std::nullopt;
    std::string_view host = *ref.authority;
    // The host is lower-cased but not converted to punycode, and the path is neither resolved nor
    // decoded.
    if (const size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
    if (const size_t colon = host.rfind(':');
        colon != std::string_view::npos && host.find(']', colon) == std::string_view::npos)
        host = host.substr(0, colon);
    return UrlLocation{AsciiLowered(std::string(host)), ref.path.empty() ? "/" : ref.path};
}

bool HostOnDomain(std::string_view host, std::string_view domain) {
    // "a.example.com" is on "example.com"; "myexample.com" is not, because the byte before the
    // match must be ".".
    return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                              host[host.size() - domain.size() - 1] == '.');
}

std::optional<std::string_view> QueryValue(std::string_view url, std::string_view name) {
    // The fragment is dropped first, so a "?" or "&" inside it is never read as part of the query.
    url = url.substr(0, std::min(url.find('#'), url.size()));
    const size_t question = url.find('?');
    if (question == std::string_view::npos) return std::nullopt;
    std::string_view query = url.substr(question + 1);
    while (!query.empty()) {
        const size_t amp = std::min(query.find('&'), query.size());
        const std::string_view pair = query.substr(0, amp);
        const size_t eq = pair.find('=');
        // Names are compared raw and case-sensitively, the first match wins, and a pair without
        // "=" gives an empty value.
        if (pair.substr(0, eq) == name)
            return eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        // The clamp handles the last pair, where amp equals the remaining size.
        query.remove_prefix(std::min(amp + 1, query.size()));
    }
    return std::nullopt;
}

bool HasWebScheme(std::string_view link) {
    return IsWebScheme(SchemeOf(Cleaned(link)));
}
