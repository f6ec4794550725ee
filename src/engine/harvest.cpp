#include "engine/harvest.h"

#include <string>
#include <unordered_set>

#include "engine/address.h"
#include "text/ascii.h"
#include "text/text_helpers.h"

namespace {

// The last label of the domain names a picture, style sheet or script ("logo@2x.png" from the
// name of an image for sharp screens), not a mail host.
bool EndsInFileExtension(std::string_view address) {
    static constexpr std::string_view kExtensions[] = {"png", "jpg", "jpeg", "gif", "webp",
                                                       "svg", "bmp", "ico",  "css", "js"};
    size_t dot = address.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string_view label = address.substr(dot + 1);
    for (std::string_view ext : kExtensions)
        if (AsciiEqualsNoCase(label, ext)) return true;
    return false;
}

bool IsMalformed(const CString& address) {
    std::string_view a = address.view();
    return a.front() == '.' || a.back() == '.' || EndsInFileExtension(a);
}

}  // namespace

PageFinds ExtractMails(const CString& page) {
    PageFinds finds;
    finds.title = ExtractBetween(page, "<title", ">", "</title");
    finds.title.TrimLeft();
    finds.title.TrimRight();

    // The addresses reported for this page: the set answers "seen?" at once on pages with many.
    std::unordered_set<std::string> seen;
    int pos = 0;
    for (int hit; (hit = page.Find("@", pos)) >= 0;) {
        pos = hit + 1;
        CString address = ExpandAddress(page, hit);
        if (address.IsEmpty() || seen.count(address.str()) != 0 || IsMalformed(address)) continue;
        seen.insert(address.str());
        finds.addresses.push_back(std::move(address));
    }
    return finds;
}
