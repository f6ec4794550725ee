/*
 * Reads one e-mail address in two ways. ReadRunningAddress scans back from an "@" in free text
 * over a byte table of allowed characters. ReadDelimitedAddress takes a whole trimmed value as the
 * address. Both fill an AddressSite and consult JunkRuleFor before joining "local@domain", with
 * the domain in ASCII. When a rule matches, it is returned in reading.junk and no address is set.
 */
#include "engine/address.h"

#include <array>

#include "engine/address_domain.h"

namespace {

// Indexing by unsigned char puts bytes 0x80 and above at 128..255, and those always stay false.
constexpr std::array<bool, 256> MakeSet(std::string_view extra) {
    std::array<bool, 256> set{};
    for (int c = '0'; c <= '9'; ++c) set[static_cast<size_t>(c)] = true;
    for (int c = 'a'; c <= 'z'; ++c) set[static_cast<size_t>(c)] = true;
    for (int c = 'A'; c <= 'Z'; ++c) set[static_cast<size_t>(c)] = true;
    for (char c : extra) set[static_cast<unsigned char>(c)] = true;
    return set;
}
constexpr std::array<bool, 256> kRunning = MakeSet("._+-");
constexpr std::array<bool, 256> kMailtoAtext = MakeSet(".!#$%&'*+/=?^_`{|}~-");
// Unlike the mailto set, this one leaves out "#%&/=?".
constexpr std::array<bool, 256> kAttributeAtext = MakeSet(".!$'*+^_`{|}~-");

bool In(const std::array<bool, 256>& set, char c) {
    return set[static_cast<unsigned char>(c)];
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// A dot-atom: no dot at either end, no two dots in a row.
bool IsDotAtom(std::string_view local) {
    return !local.empty() && local.size() <= kLongestLocalPart && local.front() != '.' &&
           local.back() != '.' && local.find("..") == std::string_view::npos;
}

std::string_view Before(std::string_view text, size_t end) {
    // Clamped at the text's start: when end is less than kSiteContext, the view begins at offset
    // 0.
    const size_t from = end > kSiteContext ? end - kSiteContext : 0;
    return text.substr(from, end - from);
}

}  // namespace

AddressReading ReadRunningAddress(std::string_view text, size_t at) {
    if (at >= text.size() || text[at] != '@') return {};
    size_t start = at;
    while (start > 0 && at - start <= kLongestLocalPart && In(kRunning, text[start - 1])) --start;
    // A run that goes on past the limit is rejected whole, instead of being read from its last
    // characters, which would take an address out of the tail of a longer word.
    if (start > 0 && at - start > kLongestLocalPart && In(kRunning, text[start - 1])) return {};
    // Dots before the local part end a sentence or an ellipsis; they are no part of it.
    while (start < at && text[start] == '.') ++start;
    const std::string_view local = text.substr(start, at - start);
    const std::string_view rest = text.substr(at + 1);
    AddressSite site;
    site.local = local;
    site.domainRun = rest.substr(0, DomainRunLength(rest));
    site.before = Before(text, start);
    // This first "after" follows the whole domain run; it is narrowed once ReadDomain has found
    // where the domain really ends.
    site.after = rest.substr(site.domainRun.size(), kSiteContext);
    AddressReading reading;
    // A local part made only of dots was emptied by the strip above, and yields neither an address
    // nor a junk rule.
    if (local.empty()) return reading;
    // Most look-alikes (versions, images) are told by what was found, before any domain is read.
    if ((reading.junk = JunkRuleFor(site)) != nullptr) return reading;
    const std::optional<DomainReading> domain = ReadDomain(rest);
    if (!domain || !IsDotAtom(local)) return reading;
    site.asciiDomain = domain->ascii;
    // ReadDomain may stop short of the run. For "a.com.Next", "after" now begins at ".Next", so
    // the second junk check sees the text that truly follows.
    site.after = rest.substr(domain->length, kSiteContext);
    // Rules that need the ASCII domain can only match here.
    if ((reading.junk = JunkRuleFor(site)) != nullptr) return reading;
    reading.address = std::string(local) + "@" + domain->ascii;
    return reading;
}

AddressReading ReadDelimitedAddress(std::string_view value, Delimited where) {
    while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
    const size_t at = value.find('@');
    // The first "@" splits the value. A second one lands in the domain, where DomainRunLength
    // stops before the end, so the check below rejects it.
    if (at == std::string_view::npos || at == 0) return {};
    const std::string_view local = value.substr(0, at);
    const std::string_view domain = value.substr(at + 1);
    const std::array<bool, 256>& atext =
        where == Delimited::kMailto ? kMailtoAtext : kAttributeAtext;
    for (char c : local)
        if (!In(atext, c)) return {};
    // The whole remainder must be one domain run, which leaves no trailing text after the domain.
    if (!IsDotAtom(local) || DomainRunLength(domain) != domain.size()) return {};
    AddressSite site;
    site.local = local;
    site.domainRun = domain;
    const std::optional<std::string> ascii = AsciiDomain(domain);
    if (ascii) site.asciiDomain = *ascii;
    AddressReading reading;
    // The junk rule is asked even when AsciiDomain fails, so a match is still reported; without an
    // ASCII domain there is never an address.
    if ((reading.junk = JunkRuleFor(site)) != nullptr || !ascii) return reading;
    reading.address = std::string(local) + "@" + *ascii;
    return reading;
}
