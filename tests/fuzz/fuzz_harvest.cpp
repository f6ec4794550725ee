// Address and title harvesting on arbitrary pages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/address.h"
#include "shell/collect_dlg.h"

namespace {

bool IsAddressByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-' || c == '.';
}

// Every find is alphabet characters around exactly one "@", with a dot in the domain.
void CheckAddress(const CString& a) {
    size_t at = a.view().find('@');
    if (at == std::string_view::npos || at == 0 || a.view().find('@', at + 1) != std::string_view::npos)
        std::abort();
    for (char c : a.view())
        if (c != '@' && !IsAddressByte(c)) std::abort();
    if (a.view().find('.', at) == std::string_view::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CCollectDlg* dlg = [] {
        auto* d = new CCollectDlg;
        d->m_markers.Add("@");
        return d;
    }();
    const CString page(reinterpret_cast<const char*>(data), size);
    for (int i = 0; i < page.GetLength(); ++i)
        if (page.GetAt(i) == '@') {
            CString a = ExpandAddress(page, i);
            if (!a.IsEmpty()) CheckAddress(a);
        }
    int before = dlg->Surface().RowCount();
    int n = dlg->ExtractMails(page, "http://fuzz/");
    if (before + n <= 1000)
        for (int r = before; r < before + n; ++r) CheckAddress(dlg->Surface().RowText(r, 1));
    return 0;
}
