// What looks like an e-mail address on a page and is none: one table of rules, each with the
// form on real pages that taught it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// An address as it was found, with the text around it.
struct AddressSite {
    std::string_view local;        // the local part, as written
    std::string_view domainRun;    // the domain characters and dots after the "@", before any cut
    std::string_view asciiDomain;  // the domain as read, in ASCII; empty when none was
    std::string_view before;       // the text before the local part, up to kSiteContext bytes
    std::string_view after;        // the text after the domain, up to kSiteContext bytes
};

constexpr size_t kSiteContext = 256;

struct JunkRule {
    const char* name;
    const char* taughtBy;  // a form on real pages that no reader takes for an address
    const char* kept;      // an address like it that the rule leaves alone
    bool (*matches)(const AddressSite&);
};

std::span<const JunkRule> JunkRules();

// The first rule that makes the site no address, or null.
const JunkRule* JunkRuleFor(const AddressSite& site);
