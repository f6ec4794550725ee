// Reading a host's robots.txt (RFC 9309) into the rules that apply to us.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/robots_rules.h"

// The most of a robots.txt that is read; the RFC asks crawlers to read at least this much, and
// the fetcher asks for no more.
constexpr size_t kRobotsMaxBytes = 500 * 1024;

// The rules of every group for the user agent "*" (groups naming it are combined), read from the
// first kRobotsMaxBytes of `body`: a UTF-8 byte-order mark skipped; lines ended by LF, CR LF or
// CR; "#" starting a comment; keys in any letter case, blanks around keys and values ignored; a
// group's consecutive User-agent lines sharing its rules; rules before any User-agent line, with
// an empty value, or not beginning with "/" or "*" ignored. A line the limit cuts is dropped.
RobotsRules ParseRobots(std::string_view body);

// The rules for an answer to GET /robots.txt (after redirects): `status` 0 for no answer.
// 2xx: the body's rules. 4xx but 429: the site has none, so everything is allowed. 429, 5xx, any
// other status and no answer: nothing is allowed, since a host that cannot say what it allows, or
// asks us to slow down, should not get a crawl.
RobotsRules RobotsForAnswer(int status, std::string_view body);
