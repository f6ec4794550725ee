// Turning a link as a page writes it into the absolute address a browser would follow.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/page_encoding.h"

// The absolute http or https address `link` names on a page whose address is `base`, in ASCII;
// nothing when it names another scheme (javascript:, mailto:...), a relative link has no http(s)
// base, or the host is malformed.
//   - Blanks and control characters around the link are dropped, tabs and line breaks inside it;
//     a backslash stands for a slash before the query.
//   - "." and ".." path segments are resolved; scheme and host are lower-cased, a default port
//     dropped, a non-ASCII host written in its ASCII (punycode) form.
//   - Blanks, quotes, angle brackets and non-ASCII characters are percent-encoded: in UTF-8, but
//     in the query in `queryEncoding`, the page's own, as a browser sends a form. Escapes already
//     written stay as they are.
std::optional<std::string> ResolveLink(std::string_view base, std::string_view link,
                                       PageEncoding queryEncoding);

struct UrlLocation {
    std::string host;  // lower case, port left out
    std::string path;  // from its "/" on, without query or fragment; "/" when empty
};

// The host and path of an absolute http or https address, or nothing.
std::optional<UrlLocation> LocationOf(std::string_view url);

// Whether a lower-case host is `domain` or one of its subdomains.
bool HostOnDomain(std::string_view host, std::string_view domain);

// The raw value of the first parameter `name` in the address's query, or nothing.
std::optional<std::string_view> QueryValue(std::string_view url, std::string_view name);

// Whether the scheme before the first ":" is http or https, letter case aside.
bool HasWebScheme(std::string_view link);

// The text with every "%XX" escape decoded once; a "%" without two hexadecimal digits stays.
std::string PercentDecode(std::string_view text);
