// Reading a page as a browser shows it, for its title and addresses, on arbitrary bytes in
// either of the charsets read in place and in one decoded whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/address_domain.h"
#include "engine/page_harvest.h"
#include "engine/rendered_markup.h"

namespace {

bool IsLocalByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view(".!#$%&'*+/=?^_`{|}~-").find(c) != std::string_view::npos;
}

// Every find is a dot-atom local part, one "@" and a domain the domain rule takes as it stands.
void CheckAddress(const std::string& a) {
    const size_t at = a.find('@');
    if (at == std::string::npos || at == 0 || at > 64 || a.find('@', at + 1) != std::string::npos)
        std::abort();
    const std::string_view local(a.data(), at);
    if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos)
        std::abort();
    for (char c : local)
        if (!IsLocalByte(c)) std::abort();
    const std::string domain = a.substr(at + 1);
    const std::optional<std::string> again = AsciiDomain(domain);
    if (!again || *again != domain) std::abort();
}

void Check(const PageHarvest& h, size_t size) {
    if (h.protectedAddresses < 0 || h.title.size() > size * 3 + 3) std::abort();
    std::set<std::string> seen;
    for (const std::string& a : h.addresses) {
        CheckAddress(a);
        if (!seen.insert(a).second) std::abort();  // each address once per page
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    const PageHarvest utf8 = HarvestPage(page, {"UTF-8", CharsetSource::kHeader});
    const PageHarvest gb = HarvestPage(page, {"GB18030", CharsetSource::kHeader});
    const PageHarvest big5 = HarvestPage(page, {"BIG5-HKSCS", CharsetSource::kMeta});
    Check(utf8, size);
    Check(gb, size);
    Check(big5, size);
    // ASCII reads alike in both charsets read in place: so must the harvest.
    bool ascii = true;
    for (char c : page) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii && (utf8.addresses != gb.addresses || utf8.title != gb.title ||
                  utf8.protectedAddresses != gb.protectedAddresses))
        std::abort();
    // Every mark of a rendered stretch points at an "@" or a "%" of its piece.
    const RenderedStretch stretch = RenderMarkup(page, {0, nullptr});
    for (const RenderedMark& m : stretch.text.marks)
        if (m.index >= stretch.text.text.size() ||
            (stretch.text.text[m.index] != '@' && stretch.text.text[m.index] != '%'))
            std::abort();
    DecideCharset(page, page.substr(0, 64));
    return 0;
}
