#include "io/keyword_list.h"

#include "io/text_file.h"
#include "text/gbk.h"

int SplitKeywords(CStringArray& list, const CString& text) {
    list.RemoveAll();
    const char* s = text.GetString();
    int pos = 0;
    while (pos < text.GetLength()) {
        // Find stops only at an LF that starts a character, never inside a double-byte one.
        int lf = text.Find('\n', pos);
        int end = lf < 0 ? text.GetLength() : lf;
        int cut = end;
        if (lf >= 0 && cut > pos && s[cut - 1] == '\r' &&
            gbk::IsCharBoundary(s, static_cast<size_t>(pos), static_cast<size_t>(cut - 1)))
            --cut;
        if (cut > pos) list.Add(text.Mid(pos, cut - pos));
        pos = end + 1;
    }
    return list.GetSize();
}

CStringArray LoadKeywordFile(const CString& path, FileReadFailure* failure) {
    CStringArray list;
    std::string reason;
    SplitKeywords(list, ReadTextFile(path, &reason));
    if (failure) *failure = FileReadFailure{path, reason};
    return list;
}
