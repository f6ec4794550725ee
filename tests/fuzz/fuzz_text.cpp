// Splitting, extracting and the string operations on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "text/text_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString text(reinterpret_cast<const char*>(data), size);

    CStringArray list;
    // Pieces must be non-empty, match the returned count and together fit in the input; std::abort
    // makes any breach a reported crash.
    int n = SplitText(list, text, "\r\n");
    size_t total = 0;
    for (const CString& s : list) {
        if (s.IsEmpty()) std::abort();
        total += static_cast<size_t>(s.GetLength());
    }
    if (n != list.GetSize() || total > size) std::abort();

    // A title can't outgrow its source text; the keyindex call is run only for crashes.
    CString title = ExtractBetween(text, "<title", ">", "</title");
    if (title.GetLength() > text.GetLength()) std::abort();
    ExtractBetween(text, "keyindex=", "", "\r\n");

    // Lowercasing keeps the length; the calls after it are checked only for crashes.
    CString lower(text);
    lower.MakeLower();
    if (lower.GetLength() != text.GetLength()) std::abort();
    CString trimmed(text);
    trimmed.Trim();
    CString replaced(text);
    replaced.Replace("\r\n", "#newline#");
    replaced.Replace("#newline#", "\r\n");
    text.ReverseFind('\\');
    return 0;
}
