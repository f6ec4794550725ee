// What a host's robots.txt lets a crawler fetch: the Allow and Disallow rules of the group that
// applies to us, matched as RFC 9309 says.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RobotsRule {
    std::string
        pattern;  // percent-encoding normalised (RobotsEncoded); "*" and a final "$" special
    bool allow = false;
};

class RobotsRules {
public:
    // No rules: every page may be fetched (no robots.txt, or a 4xx answer).
    RobotsRules() = default;
    explicit RobotsRules(std::vector<RobotsRule> rules);
    // No page but /robots.txt may be fetched (a server error or no answer).
    static RobotsRules DisallowAll();

    // Whether the page at `pathAndQuery` (as it follows the host in the URL, from its "/", the
    // query included) may be fetched: the rule with the longest pattern that matches decides,
    // an Allow rule wins a tie, and a page no rule matches is allowed. /robots.txt always is.
    bool Allows(std::string_view pathAndQuery) const;

    bool DisallowsAll() const { return m_disallowAll; }
    size_t RuleCount() const { return m_rules.size(); }
    // The bytes the rules hold, for the cache's bound.
    size_t Bytes() const;

    // The Crawl-delay the group asks for, when it gives one (not part of RFC 9309, but honoured
    // by polite crawlers); at most a minute.
    std::optional<int> CrawlDelayMs() const { return m_crawlDelayMs; }
    void SetCrawlDelayMs(int ms) { m_crawlDelayMs = ms; }

private:
    std::vector<RobotsRule> m_rules;  // longest pattern first, Allow before Disallow of a length
    bool m_disallowAll = false;
    std::optional<int> m_crawlDelayMs;
};

// Whether `pattern` (normalised) matches the start of `path` (normalised): "*" stands for any
// run of bytes and a final "$" ties the pattern to the end of the path. Linear in both lengths.
bool RobotsPatternMatches(std::string_view pattern, std::string_view path);

// The text with percent-encoding made comparable: every byte outside printable ASCII (and the
// space) written as "%XX", and the hexadecimal digits of escapes already written in upper case.
// Escapes are not decoded, so "%62" and "b" stay different, as the RFC's examples ask. In a
// path, "*" and "$" are written "%2A" and "%24", which is how a pattern names them literally; in
// a pattern they stay special, but a "$" that does not end it is literal.
std::string RobotsEncoded(std::string_view text, bool isPattern);
