// Address and title harvesting of a code-page-936 page through the dialog, on arbitrary pages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "shell/collect_dlg.h"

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
void CheckAddress(const CString& a) {
    const std::string_view v = a.view();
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
    static CCollectDlg* dlg = [] {
        auto* d = new CCollectDlg;
        d->m_markers.Add("@");
        return d;
    }();
    const CString page(reinterpret_cast<const char*>(data), size);
    // A fresh list for each page, so that every find of this page can be read back.
    dlg->Surface().ClearRows();
    const int n = dlg->ExtractMails(page, "http://fuzz/");
    if (n < 0) std::abort();
    // Past 1000 rows the list empties itself; below, every find of the page is there.
    if (n >= 1000) return 0;
    if (n != dlg->Surface().RowCount()) std::abort();
    std::set<std::string> seen;
    for (int r = 0; r < n; ++r) {
        const CString a = dlg->Surface().RowText(r, 1);
        CheckAddress(a);
        if (!seen.insert(a.str()).second) std::abort();  // each address once per page
    }
    return 0;
}
