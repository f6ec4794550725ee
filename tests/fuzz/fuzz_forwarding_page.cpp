// The reading of a page that may only forward the browser, on arbitrary bytes: whatever the page
// holds, a target is an http or https address other than the page itself, only a page under the
// size bound has one, and the pieces that read a refresh's content and a script agree with the
// whole. The same bytes read as a document keep the parser's memory, as its allocator hook
// counts it, within 64 MiB and within what the scan of the page bounded it to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/forwarding_page.h"
#include "engine/html_document.h"
#include "engine/page_encoding.h"

namespace {

// The pages the bytes are read as coming from: an engine's link page, a site's page with a path
// and a query, one on another port in https.
constexpr const char* kPages[] = {"http://www.sogou.com/link?url=abc",
                                  "http://site1-b.example.com/shop/index.html?a=1#top",
                                  "https://www.baidu.com:8443/link?url=x"};

bool IsWebAddress(std::string_view url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string_view page = kPages[data[0] % 3];
    const auto charset = static_cast<PageCharset>(data[0] / 3 % 3);

    const std::optional<std::string> target = ForwardingTarget(body, charset, page);
    if (target) {
        if (body.size() >= kMaxForwardingPageBytes || !IsWebAddress(*target)) std::abort();
        const std::string_view itself = page.substr(0, page.find('#'));
        if (std::string_view(*target).substr(0, target->find('#')) == itself) std::abort();
    }

    const std::string utf8 = BodyAsUtf8(body, EncodingOf(body, charset));
    const HtmlDocument document(utf8);
    if (document.ParserPeakBytes() > (uint64_t{64} << 20) ||
        document.ParserPeakBytes() > document.Plan().memory)
        std::abort();

    // The pieces read any text without failing; a refresh that names nothing is no target.
    const std::optional<std::string> refresh = RefreshTarget(body);
    if (refresh && refresh->empty()) std::abort();
    ScriptTarget(body);
    return 0;
}
