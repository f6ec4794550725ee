// Splitting, extracting and the string operations on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "text/text_helpers.h"

namespace {

// ExtractBetween the plain way: every marker searched in a lower-cased copy of the whole text.
// The helper reads ASCII markers in the original instead; both must give the same text.
CString PlainExtract(const CString& text, const CString& start, const CString& middle,
                     const CString& end) {
    CString lower(text);
    lower.MakeLower();
    int pos = lower.Find(start);
    if (pos < 0) return CString();
    pos += start.GetLength();
    if (!middle.IsEmpty()) {
        pos = lower.Find(middle, pos);
        if (pos < 0) return CString();
        pos += middle.GetLength();
    }
    const int stop = lower.Find(end, pos);
    return stop < 0 ? CString() : lower.Mid(pos, stop - pos);
}

void CheckSplit(const CString& text) {
    CStringArray list;
    const int n = SplitText(list, text, "\r\n");
    if (n != list.GetSize()) std::abort();
    // The segments, joined, are the text without its delimiters: nothing lost, nothing added.
    CString joined, expected(text);
    for (const CString& s : list) {
        if (s.IsEmpty()) std::abort();
        joined += s;
    }
    expected.Replace("\r\n", "");
    if (!(joined == expected)) std::abort();
}

void CheckExtract(const uint8_t* data, size_t size, const CString& text) {
    if (!(ExtractBetween(text, "<title", ">", "</title") ==
          PlainExtract(text, "<title", ">", "</title")))
        std::abort();
    // Markers of the input's own choosing: up to 4 bytes each, taken from its start and
    // lower-cased, as every caller passes them.
    if (size < 3) return;
    const size_t lengths[3] = {data[0] % 4u + 1, data[1] % 4u, data[2] % 4u + 1};
    size_t at = 3;
    CString markers[3];
    for (int i = 0; i < 3; ++i) {
        const size_t n = std::min(lengths[i], size - at);
        markers[i] = CString(reinterpret_cast<const char*>(data + at), n);
        markers[i].MakeLower();
        at += n;
    }
    const CString rest(reinterpret_cast<const char*>(data + at), size - at);
    if (markers[0].IsEmpty() || markers[2].IsEmpty()) return;
    if (!(ExtractBetween(rest, markers[0], markers[1], markers[2]) ==
          PlainExtract(rest, markers[0], markers[1], markers[2])))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString text(reinterpret_cast<const char*>(data), size);
    CheckSplit(text);
    CheckExtract(data, size, text);

    CString lower(text);
    lower.MakeLower();
    if (lower.GetLength() != text.GetLength()) std::abort();
    CString trimmed(text);
    trimmed.Trim();
    if (trimmed.GetLength() > text.GetLength()) std::abort();
    CString replaced(text);
    replaced.Replace("\r\n", "#newline#");
    replaced.Replace("#newline#", "\r\n");
    text.ReverseFind('\\');
    return 0;
}
