#include "engine/site_key.h"

#include "engine/public_suffix.h"
#include "engine/seen_urls.h"
#include "engine/url_resolve.h"

namespace {

bool IsIpv4(std::string_view host) {
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3;
}

}  // namespace

std::string SiteKey(std::string_view host) {
    if (!host.empty() && host.back() == '.') host.remove_suffix(1);  // "a.com." is "a.com"
    if (host.empty() || host.front() == '[' || IsIpv4(host)) return std::string(host);
    const std::string name(host);
    return PublicSuffixes::Get().RegistrableDomain(name.c_str()).value_or(name);
}

std::optional<std::string> SiteKeyOfUrl(std::string_view url) {
    // Resolved first, so that a host written in capitals or in another script meets its A-labels.
    const std::optional<std::string> resolved = VisitKey(url);
    if (!resolved) return std::nullopt;
    const std::optional<UrlLocation> location = LocationOf(*resolved);
    if (!location) return std::nullopt;
    return SiteKey(location->host);
}
