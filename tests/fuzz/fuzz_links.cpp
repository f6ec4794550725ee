// Result-link extraction on arbitrary pages: the one-pass Baidu reading must agree with the plain
// one search per result number, and both extractors must only ever return non-empty links.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/link_parse.h"
#include "support/results_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const CString page(reinterpret_cast<const char*>(data + 1), size - 1);
    const int base = data[0] % 4 * 100;

    CStringArray fast, plain;
    int n = ParseBaiduLinks(page, fast, base, 100);
    int m = ParseBaiduLinksStraightforward(page, plain, base, 100);
    if (n != m || n != fast.GetSize()) std::abort();
    for (int i = 0; i < n; ++i)
        if (fast[i].IsEmpty() || !(fast[i] == plain[i])) std::abort();

    CStringArray google;
    int g = ParseGoogleLinks(page, google);
    if (g != google.GetSize()) std::abort();
    for (const CString& link : google)
        if (link.IsEmpty()) std::abort();
    return 0;
}
