/*
 * Keeps one engine's cookies as libcurl cookie lines in a map keyed by domain, path and name, with
 * every access under one mutex. KeyOf accepts only lines of exactly seven tab-separated fields, so
 * any other line is skipped. Update first stores every kept line and then removes a given cookie
 * only when it was not kept and its stored line is still the one given.
 */
#include "engine/cookie_jar.h"

#include <set>
#include <string_view>

namespace {

constexpr size_t kFields = 7;

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t tab = line.find('\t', start);
        // When no tab is left, tab is npos and substr clamps, so the last field runs to the end:
        // "a\tb" gives "a" and "b", and an empty line gives one empty field.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return fields;
}

}  // namespace

bool CookieJar::KeyOf(const std::string& line, Key* key) {
    const std::vector<std::string_view> fields = Fields(line);
    // Fields 0, 2 and 5 are the domain, path and name.
    if (fields.size() != kFields) return false;
    *key = Key(std::string(fields[0]), std::string(fields[2]), std::string(fields[5]));
    return true;
}

std::vector<std::string> CookieJar::Lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> lines;
    lines.reserve(m_cookies.size());
    for (const auto& [key, line] : m_cookies) lines.push_back(line);
    return lines;
}

void CookieJar::Update(const std::vector<std::string>& given,
                       const std::vector<std::string>& kept) {
    std::set<Key> keptKeys;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::string& line : kept) {
        Key key;
        if (!KeyOf(line, &key)) continue;
        keptKeys.insert(key);
        m_cookies[key] = line;
    }
    for (const std::string& line : given) {
        Key key;
        if (!KeyOf(line, &key) || keptKeys.count(key) != 0) continue;
        const auto it = m_cookies.find(key);
        // Erasing only an unchanged line keeps a value that another request stored in the
        // meantime.
        if (it != m_cookies.end() && it->second == line) m_cookies.erase(it);
    }
}

bool CookieJar::empty() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cookies.empty();
}
