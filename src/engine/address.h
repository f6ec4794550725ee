// Reading one e-mail address around an "@" as a person reads it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/junk_rules.h"

// The longest local part an address may have.
constexpr size_t kLongestLocalPart = 64;

struct AddressReading {
    std::string address;             // "local@domain" with the domain in ASCII; empty for none
    const JunkRule* junk = nullptr;  // the rule that made what was found no address
};

// The address whose "@" is at `at` in running text. Its local part is the run of letters, digits
// and "._+-" before the "@" (so "?email=info@x.com" and "'info@x.com'" give "info@x.com"), leading
// dots dropped, with no ".." and no dot before the "@"; its domain is read by ReadDomain. Nothing
// when either is missing, too long or malformed, or when a junk rule matches.
AddressReading ReadRunningAddress(std::string_view text, size_t at);

// Where a value stands that is an address as a whole.
enum class Delimited {
    kMailto,     // a mailto: target, percent-decoded and cut at "?" and ","
    kAttribute,  // an attribute's value
};

// The address that `value` (blanks around it aside) is as a whole: a dot-atom local part of the
// characters RFC 5322 allows (in an attribute value all but "/?#&=%", which make it a URL's
// piece), "@" and a domain that AsciiDomain takes whole. Nothing otherwise.
AddressReading ReadDelimitedAddress(std::string_view value, Delimited where);
