// Address and title harvesting on arbitrary pages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/address.h"
#include "engine/harvest.h"

namespace {

bool IsAddressByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// Every find is alphabet characters around exactly one "@", with a dot in the domain.
void CheckAddress(const CString& a) {
    size_t at = a.view().find('@');
    if (at == std::string_view::npos || at == 0 ||
        a.view().find('@', at + 1) != std::string_view::npos)
        std::abort();
    for (char c : a.view())
        if (c != '@' && !IsAddressByte(c)) std::abort();
    if (a.view().find('.', at) == std::string_view::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString page(reinterpret_cast<const char*>(data), size);
    int ats = 0;
    for (int i = 0; i < page.GetLength(); ++i)
        if (page.GetAt(i) == '@') {
            ++ats;
            CString a = ExpandAddress(page, i);
            if (a.IsEmpty()) continue;
            CheckAddress(a);
            // The address is the page's own text around this very "@".
            const size_t local = a.view().find('@');
            if (local > static_cast<size_t>(i) ||
                page.view().substr(static_cast<size_t>(i) - local, a.view().size()) != a.view())
                std::abort();
        }
    const PageFinds finds = ExtractMails(page);
    if (finds.addresses.size() > static_cast<size_t>(ats)) std::abort();
    std::set<std::string> seen;
    for (const CString& a : finds.addresses) {
        CheckAddress(a);
        if (!seen.insert(a.str()).second) std::abort();  // each address once per page
    }
    return 0;
}
