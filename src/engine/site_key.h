// Which site a page belongs to: pages whose hosts share a registrable domain are one site, so
// "www.a.com.cn", "a.com.cn" and "shop.a.com.cn" are crawled, counted and paced as one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The site of a host name (lower case, A-labels, as a resolved URL gives it): its registrable
// domain through the public suffix list. A host that has none (an IP address, "localhost", a
// public suffix itself such as "github.io") is a site of its own.
std::string SiteKey(std::string_view host);

// The site of an absolute http or https URL, or nothing.
std::optional<std::string> SiteKeyOfUrl(std::string_view url);
