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
    CString inPlace(text);
    ConvertUtf8ToGbkInPlace(inPlace);
    if (!(inPlace == fromUtf8)) std::abort();
    if (!IsValidUtf8(ConvertCodePage(fromUtf8, kCodePageGbk, kCodePageUtf8).view())) std::abort();
    // UTF-8 that code page 936 holds exactly comes back unchanged, up to a NUL.
    CString exact;
    const std::string_view beforeNul = text.view().substr(0, text.view().find('\0'));
    if (GbkExact(beforeNul, &exact) && IsValidUtf8(beforeNul) && Utf8(exact) != beforeNul)
        std::abort();
    return 0;
}
