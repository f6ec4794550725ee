// Address and title harvesting of a code-page-936 page as the run does it, on arbitrary pages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/page_harvest.h"
#include "run/run_texts.h"
#include "text/code_page.h"

namespace {

bool IsLocalByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view(".!#$%&'*+/=?^_`{|}~-").find(c) != std::string_view::npos;
}

bool IsDomainByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

// Every find is a local part of the characters an address may hold, one "@" and an ASCII domain
// of at least two labels.
void CheckAddress(std::string_view v) {
    const size_t at = v.find('@');
    if (at == std::string_view::npos || at == 0 || at > 64 ||
        v.find('@', at + 1) != std::string_view::npos)
        std::abort();
    for (char c : v.substr(0, at))
        if (!IsLocalByte(c)) std::abort();
    const std::string_view domain = v.substr(at + 1);
    if (domain.find('.') == std::string_view::npos || domain.front() == '.' || domain.back() == '.')
        std::abort();
    for (char c : domain)
        if (!IsDomainByte(c)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    const PageHarvest harvest =
        HarvestPage(page, PageCharsetDecision{"GB18030", CharsetSource::kHeader});
    std::set<std::string> seen;
    for (const std::string& a : harvest.addresses) {
        CheckAddress(a);
        if (!seen.insert(a).second) std::abort();  // each address once per page
    }
    // The title a find carries is well-formed UTF-8 without blanks at its ends.
    const std::string title = TitleOfFind(harvest.title);
    if (!IsValidUtf8(title)) std::abort();
    if (!title.empty() && (IsTrimSpace(static_cast<unsigned char>(title.front())) ||
                           IsTrimSpace(static_cast<unsigned char>(title.back()))))
        std::abort();
    return 0;
}
