#include "io/keyword_list.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "io/text_file.h"
#include "text/gbk.h"

namespace {

// The first LF at or after `from` (a character boundary) that starts a character, or npos.
size_t FindLineEnd(std::string_view s, size_t from) {
    while (from < s.size()) {
        const void* found = std::memchr(s.data() + from, '\n', s.size() - from);
        if (!found) break;
        const size_t lf = static_cast<size_t>(static_cast<const char*>(found) - s.data());
        if (gbk::IsCharBoundary(s.data(), from, lf)) return lf;
        from = lf + 1;  // that LF ended a double-byte character
    }
    return std::string_view::npos;
}

// Calls line(start, length) for every line that is not empty, in order.
template <class Line>
void ForEachKeyword(std::string_view s, Line line) {
    size_t pos = 0;
    while (pos < s.size()) {
        const size_t lf = FindLineEnd(s, pos);
        const size_t end = lf == std::string_view::npos ? s.size() : lf;
        size_t cut = end;
        if (lf != std::string_view::npos && cut > pos && s[cut - 1] == '\r' &&
            gbk::IsCharBoundary(s.data(), pos, cut - 1))
            --cut;
        if (cut > pos) line(pos, cut - pos);
        if (lf == std::string_view::npos) break;
        pos = lf + 1;
    }
}

}  // namespace

PackedTextList SplitKeywords(std::string text) {
    if (text.size() > std::numeric_limits<uint32_t>::max())
        throw std::length_error("SplitKeywords: text over 4 GiB");
    // Counted first, so that the ends take exactly their room and are never copied to grow.
    size_t count = 0;
    ForEachKeyword(text, [&count](size_t, size_t) { ++count; });
    std::vector<uint32_t> ends;
    ends.reserve(count);
    // Each keyword moves towards the front over the line ends before it.
    uint32_t written = 0;
    ForEachKeyword(text, [&](size_t start, size_t length) {
        std::memmove(text.data() + written, text.data() + start, length);
        written += static_cast<uint32_t>(length);
        ends.push_back(written);
    });
    return PackedTextList(std::move(text), std::move(ends));
}

PackedTextList LoadKeywordFile(const CString& path, FileReadFailure* failure) {
    std::string reason;
    PackedTextList list;
    try {
        CString text = ReadTextFile(path, &reason);
        list = SplitKeywords(std::move(text.str()));
    } catch (const std::bad_alloc&) {
        reason = kOutOfMemory;
    }
    if (failure) *failure = FileReadFailure{path, reason};
    return list;
}
