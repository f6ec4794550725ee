#include "io/keyword_list.h"

#include "io/text_file.h"
#include "text/gbk.h"

namespace {

// Calls `add` for every line of the text that is not empty: a line ends at the LF `findLf` finds
// from a position, and a CR right before that LF (found by `isLineEndCr`) is no part of it.
template <typename FindLf, typename IsLineEndCr, typename Add>
void ForEachLine(std::string_view text, FindLf findLf, IsLineEndCr isLineEndCr, Add add) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t lf = findLf(pos);
        const size_t end = lf == std::string_view::npos ? text.size() : lf;
        size_t cut = end;
        if (lf != std::string_view::npos && cut > pos && isLineEndCr(pos, cut - 1)) --cut;
        if (cut > pos) add(text.substr(pos, cut - pos));
        pos = end + 1;
    }
}

}  // namespace

KeywordList KeywordList::FromText(std::string_view utf8) {
    KeywordList list;
    list.m_text.reserve(utf8.size());
    // In UTF-8 an LF or a CR byte is always that character.
    ForEachLine(
        utf8, [&](size_t from) { return utf8.find('\n', from); },
        [&](size_t, size_t cr) { return utf8[cr] == '\r'; },
        [&](std::string_view line) { list.Add(line); });
    list.m_text.shrink_to_fit();
    return list;
}

KeywordList KeywordList::FromWords(const std::vector<std::string>& utf8Words) {
    KeywordList list;
    for (const std::string& word : utf8Words)
        if (!word.empty()) list.Add(word);
    return list;
}

void KeywordList::Add(std::string_view word) {
    m_text.append(word);
    m_ends.push_back(static_cast<uint32_t>(m_text.size()));
}

std::string_view KeywordList::operator[](size_t i) const {
    const size_t begin = i == 0 ? 0 : m_ends[i - 1];
    return std::string_view(m_text).substr(begin, m_ends[i] - begin);
}

KeywordList KeywordList::OfShard(KeywordShard shard) const {
    if (shard.IsWhole()) return *this;
    KeywordList mine;
    for (size_t i = static_cast<size_t>(shard.index); i < size();
         i += static_cast<size_t>(shard.count))
        mine.Add((*this)[i]);
    return mine;
}

KeywordFileRead ReadKeywordFile(const std::string& fsPath) {
    KeywordFileRead read;
    std::string bytes;
    if (!ReadWholeFile(fsPath, &bytes, &read.failure)) return read;
    const std::string text = DecodeTextFileToUtf8(bytes);
    bytes = std::string();  // the file's bytes are not held beside the list
    read.keywords = KeywordList::FromText(text);
    return read;
}

int SplitKeywords(CStringArray& list, const CString& text) {
    list.RemoveAll();
    const char* s = text.GetString();
    // Find stops only at an LF that starts a character, never inside a double-byte one.
    ForEachLine(
        text.view(),
        [&](size_t from) {
            const int lf = text.Find('\n', static_cast<int>(from));
            return lf < 0 ? std::string_view::npos : static_cast<size_t>(lf);
        },
        [&](size_t from, size_t cr) { return s[cr] == '\r' && gbk::IsCharBoundary(s, from, cr); },
        [&](std::string_view line) { list.Add(CString(line)); });
    return list.GetSize();
}

CStringArray LoadKeywordFile(const CString& path, FileReadFailure* failure) {
    CStringArray list;
    std::string reason;
    SplitKeywords(list, ReadTextFile(path, &reason));
    if (failure) *failure = FileReadFailure{path, reason};
    return list;
}
