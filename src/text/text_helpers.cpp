#include "text/text_helpers.h"

#include <algorithm>

#include "text/gbk.h"

int SplitText(CStringArray& list, const CString& text, const CString& delimiter) {
    list.RemoveAll();
    if (text.IsEmpty() || delimiter.IsEmpty()) {
        if (!text.IsEmpty()) list.Add(text);
        return list.GetSize();
    }
    int pos = 0;
    for (;;) {
        int p = text.Find(delimiter, pos);
        int segEnd = p < 0 ? text.GetLength() : p;
        if (segEnd > pos) list.Add(text.Mid(pos, segEnd - pos));
        if (p < 0) break;
        pos = p + delimiter.GetLength();
    }
    return list.GetSize();
}

namespace {

bool IsAscii(const CString& s) {
    return std::all_of(s.view().begin(), s.view().end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Searching the lower-cased copy for a marker that is all ASCII finds exactly the places where
// the original holds the marker in any ASCII letter case: lower-casing keeps every length and
// character boundary, and maps a double-byte character only to another double-byte character.
// So the copy is made of the result only, never of the whole page.
CString ExtractBetweenAscii(const CString& text, const CString& start, const CString& middle,
                            const CString& end) {
    int pos = text.FindAsciiNoCase(start.view(), 0);
    if (pos < 0) return CString();
    pos += start.GetLength();
    if (!middle.IsEmpty()) {
        pos = text.FindAsciiNoCase(middle.view(), pos);
        if (pos < 0) return CString();
        pos += middle.GetLength();
    }
    int stop = text.FindAsciiNoCase(end.view(), pos);
    if (stop < 0) return CString();
    return text.Mid(pos, stop - pos).MakeLower();
}

}  // namespace

CString ExtractBetween(const CString& text, const CString& start, const CString& middle,
                       const CString& end) {
    if (start.IsEmpty() || end.IsEmpty()) return CString();
    // A marker with a capital letter never matches the lower-cased copy. Only single-byte
    // characters count: the second byte of a double-byte one may have a capital's value, and the
    // lower-cased copy keeps it.
    auto hasCapital = [](const CString& m) {
        const char* s = m.GetString();
        const size_t n = m.view().size();
        for (size_t i = 0, len; i < n; i += len) {
            len = gbk::CharLength(s, i, n);
            if (len == 1 && s[i] >= 'A' && s[i] <= 'Z') return true;
        }
        return false;
    };
    if (hasCapital(start) || hasCapital(middle) || hasCapital(end)) return CString();
    if (IsAscii(start) && IsAscii(middle) && IsAscii(end))
        return ExtractBetweenAscii(text, start, middle, end);

    CString lower(text);
    lower.MakeLower();
    int pos = lower.Find(start, 0);
    if (pos < 0) return CString();
    pos += start.GetLength();
    if (!middle.IsEmpty()) {
        pos = lower.Find(middle, pos);
        if (pos < 0) return CString();
        pos += middle.GetLength();
    }
    int stop = lower.Find(end, pos);
    if (stop < 0) return CString();
    return lower.Mid(pos, stop - pos);
}
