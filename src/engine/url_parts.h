// Turning a link, as a page or the search sequence gives it, into the address that is fetched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/cstring.h"

// Longer links are refused: no real page needs them, and every worker would carry them around.
constexpr size_t kMaxFetchUrlBytes = 64 * 1024;

struct FetchTarget {
    bool secure = false;  // https
    std::string host;     // a host name, an IPv4 address, or an IPv6 address in brackets
    uint16_t port = 80;
    std::string path;  // from its "/" on, query included, fragment dropped, unsafe bytes encoded

    // The absolute address with scheme and port, as libcurl takes it.
    std::string Url() const;
};

// Whether `authority` names a server the fetcher can reach: a host name of dot-separated labels
// (letters, digits, "-" and "_", 1 to 63 bytes each, "-" at neither end, 253 bytes in all) or an
// IPv6 address in brackets, optionally followed by ":port" (1 to 65535). Links and the search
// hosts of the settings are both held to it.
bool IsHostAndPort(std::string_view authority);

// Where `url` points, or nothing when it cannot name an HTTP or HTTPS page. An "http://" or
// "https://" prefix is recognised in any letter case; without one the link is plain HTTP. The
// host is the text before the first "/", optionally followed by ":port"; without a port an
// "https://" link uses 443 and every other link `defaultPort` (0 standing for 80).
std::optional<FetchTarget> SplitFetchUrl(const CString& url, uint16_t defaultPort);

// The text with every byte up to 0x20 and from 0x7F written as "%XX"; other bytes, "%" included,
// are kept as they are.
std::string EncodeUnsafeBytes(std::string_view text);

// The absolute URL without a port that is its scheme's default (":80" after "http://", ":443"
// after "https://"), as a browser shows it; any other URL as it is.
std::string WithoutDefaultPort(std::string url);
