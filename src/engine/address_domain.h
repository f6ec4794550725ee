// The domain of an e-mail address: a host name that ends in a public suffix.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Whether a character may stand in a label of a host name as a page writes it: ASCII letters,
// digits and "-", and letters of other scripts; not punctuation, symbols, spaces, full-width
// forms or emoji.
bool IsDomainCharacter(char32_t c);

// The host name `name` (UTF-8, as written) in ASCII when it can be an address's domain: at least
// two labels of at most 63 characters, none beginning or ending with "-", at most 253 characters
// in all, its last labels a public suffix by an explicit rule of the list (so "y.z" and
// "2x.avif" are none), itself no ICANN suffix (so "com.cn" is none). An ASCII name keeps its
// letter case; an internationalised one becomes its A-label form. Nothing for any other name.
std::optional<std::string> AsciiDomain(std::string_view name);

struct DomainReading {
    size_t length = 0;  // bytes of the text the domain takes
    std::string ascii;  // as AsciiDomain gives it
};

// The domain at the start of `text` (right after an "@"): the run of domain characters and dots,
// shortened, when it is no domain as a whole, to the longest domain it begins with that ends
// before a dot ("a.com.Next" is "a.com"); nothing when none does.
std::optional<DomainReading> ReadDomain(std::string_view text);

// The bytes the run of domain characters and dots at the start of `text` takes. A label ends it
// where it passes from Latin letters to those of another script or back ("a.com联系" is "a.com").
size_t DomainRunLength(std::string_view text);
