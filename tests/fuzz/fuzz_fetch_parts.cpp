// What the fetcher decides from bytes a server sends: the charset from the Content-Type, the <meta> prescan and the bytes,
// the conversion of the body, the NUL rule, the response headers, and the links it is given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/page_charset.h"
#include "engine/received_body.h"
#include "engine/response_head.h"
#include "engine/url_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const CString text(bytes);

    const PageCharsetDecision charset = DecideCharset(bytes, bytes.substr(0, 120));
    CharsetFromMetaPrescan(bytes);
    DecodePage(text, charset);
    // A page read as GB18030 is used as it came.
    if (!(DecodePage(text, PageCharsetDecision{"GB18030", CharsetSource::kHeader}) == text))
        std::abort();

    // Whatever portions the bytes arrive in, the kept text is the same and holds no NUL.
    ReceivedBody body(1u << 20);
    for (size_t i = 0, step = 1; i < size; i += step, step = step % 1500 + 7)
        body.Append(bytes.data() + i, std::min(step, size - i));
    CString kept = body.TakeText();
    if (kept.str() != KeepBeforeNulPerBlock(bytes) ||
        kept.view().find('\0') != std::string_view::npos)
        std::abort();

    ResponseHead head;
    for (size_t start = 0; start < size;) {
        size_t end = bytes.find('\n', start);
        end = end == std::string_view::npos ? size : end + 1;
        head.OnHeaderLine(bytes.substr(start, end - start));
        start = end;
    }

    if (auto target = SplitFetchUrl(text, 80)) {
        // A link that is fetched never carries a byte that would break the request line.
        for (char c : target->Url())
            if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                std::abort();
    }
    return 0;
}
