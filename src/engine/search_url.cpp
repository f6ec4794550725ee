/*
 * Percent-encodes every byte of a search query, after converting code-page-936 text to UTF-8 when
 * asked. Even unreserved bytes are escaped: "a" becomes "%61", so the output is exactly three
 * times the byte count.
 */
#include "engine/search_url.h"

#include "engine/engine_table.h"
#include "text/code_page.h"

CString PercentEncode(const CString& text, bool toUtf8) {
    const CString bytes = toUtf8 ? ConvertCodePage(text, kCodePageGbk, kCodePageUtf8) : text;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.view().size() * 3);
    for (char c : bytes.view()) {
        auto b = static_cast<unsigned char>(c);
        out += '%';
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    return CString(std::move(out));
}
