#include "engine/seen_urls.h"

#include <algorithm>

#include "engine/url_resolve.h"

std::optional<std::string> VisitKey(std::string_view url) {
    // Resolving an absolute address against itself gives the form every link of a page is
    // resolved to, so a URL from a results page and the same URL written otherwise on a linked
    // page meet.
    std::optional<std::string> resolved = ResolveLink(url, url, PageEncoding::kUtf8);
    if (!resolved) return std::nullopt;
    if (const size_t hash = resolved->find('#'); hash != std::string::npos) resolved->resize(hash);
    // A browser asks for "/" where the address names no path.
    const std::string_view key = *resolved;
    const size_t path = std::min(key.find_first_of("/?", key.find("://") + 3), key.size());
    if (path < key.size() && key[path] == '/') return resolved;
    return std::string(key.substr(0, path)) + "/" + std::string(key.substr(path));
}

bool SeenUrls::Insert(std::string_view url) {
    const std::optional<std::string> key = VisitKey(url);
    return key && m_hashes.Insert(Hash64(*key));
}

bool SeenUrls::Contains(std::string_view url) const {
    const std::optional<std::string> key = VisitKey(url);
    return key && m_hashes.Contains(Hash64(*key));
}
