/*
 * Brings rule patterns and paths to the same percent-encoded form and matches a pattern against a
 * path piece by piece between stars. A host's rules are kept sorted so that Allows can return the
 * verdict of the first matching rule. Bytes estimates the memory the rules take, for the cache's
 * bound.
 */
#include "engine/robots_rules.h"

#include <string.h>

#include <algorithm>

namespace {

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char UpperHex(char c) {
    return (c >= 'a' && c <= 'f') ? static_cast<char>(c - 32) : c;
}

// Where `needle` first occurs in `text` from `from` on, or npos. glibc's memmem is linear in
// both lengths, so a hostile pattern cannot make a match quadratic.
size_t FindFrom(std::string_view text, std::string_view needle, size_t from) {
    // An empty piece, e.g. from "**", matches where the search stands.
    if (needle.empty()) return from;
    const void* hit = memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data())
               : std::string_view::npos;
}

}  // namespace

std::string RobotsEncoded(std::string_view text, bool isPattern) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // An escape needs two hex digits after the '%'; e.g. "%2f" becomes "%2F", while a '%'
        // without them is copied as it is.
        if (byte == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
            out += '%';
            out += UpperHex(text[i + 1]);
            out += UpperHex(text[i + 2]);
            i += 2;
        } else if (byte <= 0x20 || byte >= 0x7F || (byte == '*' && !isPattern) ||
                   (byte == '$' && !(isPattern && i + 1 == text.size()))) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

bool RobotsPatternMatches(std::string_view pattern, std::string_view path) {
    const bool anchored = !pattern.empty() && pattern.back() == '$';
    if (anchored) pattern.remove_suffix(1);
    // Pieces between stars, each found at its leftmost place after the one before: with "*" the
    // only wildcard, the leftmost places leave the most room for what follows.
    const size_t firstStar = std::min(pattern.find('*'), pattern.size());
    const std::string_view head = pattern.substr(0, firstStar);
    if (!path.starts_with(head)) return false;
    if (firstStar == pattern.size()) return !anchored || path.size() == head.size();
    size_t at = head.size();
    std::string_view rest = pattern.substr(firstStar + 1);
    // Anchored: the last piece must end the path, so it is taken off the end first.
    std::string_view tail;
    if (anchored) {
        const size_t lastStar = rest.rfind('*');
        tail = lastStar == std::string_view::npos ? rest : rest.substr(lastStar + 1);
        rest = lastStar == std::string_view::npos ? std::string_view() : rest.substr(0, lastStar);
        // The tail must not overlap the head; e.g. pattern "/ab*b$" and path "/ab" give head "/ab"
        // and tail "b", and 3 - 1 < 3, so there is no match.
        if (!path.ends_with(tail) || path.size() - tail.size() < at) return false;
        path = path.substr(0, path.size() - tail.size());
    }
    while (!rest.empty()) {
        const size_t star = std::min(rest.find('*'), rest.size());
        const size_t hit = FindFrom(path, rest.substr(0, star), at);
        if (hit == std::string_view::npos) return false;
        // The next piece is searched for after this one's end, so pieces never overlap.
        at = hit + star;
        rest = star == rest.size() ? std::string_view() : rest.substr(star + 1);
    }
    return true;
}

RobotsRules::RobotsRules(std::vector<RobotsRule> rules) : m_rules(std::move(rules)) {
    std::stable_sort(m_rules.begin(), m_rules.end(), [](const RobotsRule& a, const RobotsRule& b) {
        // Longest pattern first, and Allow before Disallow of one length, so the first match in
        // Allows is the deciding rule; stable_sort keeps file order among equal rules.
        if (a.pattern.size() != b.pattern.size()) return a.pattern.size() > b.pattern.size();
        return a.allow && !b.allow;
    });
}

RobotsRules RobotsRules::DisallowAll() {
    RobotsRules rules;
    rules.m_disallowAll = true;
    return rules;
}

bool RobotsRules::Allows(std::string_view pathAndQuery) const {
    const std::string path = RobotsEncoded(pathAndQuery.empty() ? "/" : pathAndQuery, false);
    if (path == "/robots.txt") return true;
    if (m_disallowAll) return false;
    for (const RobotsRule& rule : m_rules)
        if (RobotsPatternMatches(rule.pattern, path)) return rule.allow;
    return true;
}

size_t RobotsRules::Bytes() const {
    size_t bytes = sizeof(*this) + m_rules.capacity() * sizeof(RobotsRule);
    for (const RobotsRule& rule : m_rules)
        if (rule.pattern.capacity() > 15) bytes += rule.pattern.capacity() + 1;
    return bytes;
}
