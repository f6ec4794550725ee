/*
 * Classifies a results page as UTF-8 or GBK and gives its text in UTF-8, without a UTF-8
 * byte-order mark.
 */
#include "engine/page_encoding.h"

#include "text/code_page.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

PageEncoding EncodingOf(std::string_view body, PageCharset charset) {
    // The mark outranks the fetcher's class, kAnsi included.
    if (body.starts_with(kUtf8Bom)) return PageEncoding::kUtf8;
    switch (charset) {
        case PageCharset::kUtf8:
            return PageEncoding::kUtf8;
        case PageCharset::kAnsi:
            return PageEncoding::kGbk;
        case PageCharset::kUndetermined:
            break;
    }
    // Only an undecided page is classed by checking its whole body.
    return IsValidUtf8(body) ? PageEncoding::kUtf8 : PageEncoding::kGbk;
}

std::string BodyAsUtf8(std::string_view body, PageEncoding encoding) {
    if (encoding == PageEncoding::kGbk) return Utf8(CString(body));
    if (body.starts_with(kUtf8Bom)) body.remove_prefix(kUtf8Bom.size());
    return std::string(body);
}
