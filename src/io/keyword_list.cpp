#include "io/keyword_list.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "io/text_file.h"

namespace {

// Calls line(start, length) for every line that is not empty, in order. In UTF-8 an LF or a CR
// byte is always that character.
template <class Line>
void ForEachKeyword(std::string_view s, Line line) {
    size_t pos = 0;
    while (pos < s.size()) {
        const void* found = std::memchr(s.data() + pos, '\n', s.size() - pos);
        const size_t lf =
            found ? static_cast<size_t>(static_cast<const char*>(found) - s.data()) : s.size();
        size_t cut = lf;
        if (found && cut > pos && s[cut - 1] == '\r') --cut;
        if (cut > pos) line(pos, cut - pos);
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
        list = SplitKeywords(ReadTextFileUtf8(FsPath(path), &reason));
    } catch (const std::bad_alloc&) {
        reason = kOutOfMemory;
    }
    if (failure) *failure = FileReadFailure{path, reason};
    return list;
}

PackedTextList KeywordListOf(const std::vector<std::string>& words) {
    PackedTextList list;
    for (const std::string& word : words)
        if (!word.empty()) list.Add(word);
    return list;
}
