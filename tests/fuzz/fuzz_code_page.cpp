// Code-page conversion in both directions on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "text/code_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString text(reinterpret_cast<const char*>(data), size);
    // Whatever comes in, GBK -> UTF-8 gives well-formed UTF-8, and that converts back to GBK
    // and forth again unchanged.
    CString utf8 = ConvertCodePage(text, kCodePageGbk, kCodePageUtf8);
    if (!IsValidUtf8(utf8.view())) std::abort();
    CString back = ConvertCodePage(utf8, kCodePageUtf8, kCodePageGbk);
    if (ConvertCodePage(back, kCodePageGbk, kCodePageUtf8).str() != utf8.str()) std::abort();

    CString fromUtf8 = ConvertCodePage(text, kCodePageUtf8, kCodePageAnsi);
    if (!IsValidUtf8(ConvertCodePage(fromUtf8, kCodePageGbk, kCodePageUtf8).view())) std::abort();
    CString exact;
    GbkExact(text.view(), &exact);
    return 0;
}
