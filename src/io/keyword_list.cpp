#include "io/keyword_list.h"

#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "io/text_file.h"

namespace {

constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";  // U+3000

bool IsSpaceByte(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

struct Span {
    size_t start;
    size_t end;
    bool IsEmpty() const { return start == end; }
};

// The line without the spaces at its ends. In UTF-8 no byte of a space is part of another
// character, so the end is trimmed looking backwards, in one walk over the spaces.
Span Trimmed(std::string_view s, Span line) {
    size_t start = line.start;
    size_t end = line.end;
    for (;;) {
        if (start < end && IsSpaceByte(s[start]))
            ++start;
        else if (s.substr(start, end - start).starts_with(kFullWidthSpace))
            start += kFullWidthSpace.size();
        else
            break;
    }
    for (;;) {
        if (start < end && IsSpaceByte(s[end - 1]))
            --end;
        else if (s.substr(start, end - start).ends_with(kFullWidthSpace))
            end -= kFullWidthSpace.size();
        else
            break;
    }
    return Span{start, end};
}

// Calls line(span) for every line in order, the CR of a CR LF left out. A text that ends with a
// line end has no line after it. In UTF-8 an LF or a CR byte is always that character.
template <class Line>
void ForEachLine(std::string_view s, Line line) {
    size_t pos = 0;
    while (pos < s.size()) {
        const void* found = std::memchr(s.data() + pos, '\n', s.size() - pos);
        const size_t end =
            found ? static_cast<size_t>(static_cast<const char*>(found) - s.data()) : s.size();
        size_t cut = end;
        if (found && cut > pos && s[cut - 1] == '\r') --cut;
        line(Span{pos, cut});
        if (!found) break;
        pos = end + 1;
    }
}

// The keywords kept so far, found by their bytes: an open-addressing table of keyword numbers,
// whose texts stay where the list keeps them. Beside each slot a byte of the keyword's hash, so
// that a probe reads the list only for a likely match. Five bytes a slot, at most 2.7 slots a
// keyword.
class KeptKeywords {
public:
    KeptKeywords(const std::string& bytes, const std::vector<uint32_t>& ends)
        : m_bytes(bytes), m_ends(ends) {
        Resize(16);
    }

    // Whether an equal keyword is kept; if not, the slot where it would go is remembered.
    bool Contains(std::string_view text) {
        const size_t hash = Hash(text);
        m_tag = TagOf(hash);
        for (m_slot = hash & m_mask; m_tags[m_slot] != 0; m_slot = (m_slot + 1) & m_mask)
            if (m_tags[m_slot] == m_tag && Keyword(m_numbers[m_slot]) == text) return true;
        return false;
    }

    // Adds the list's last keyword, which Contains has just been asked about.
    void AddLast() {
        m_tags[m_slot] = m_tag;
        m_numbers[m_slot] = static_cast<uint32_t>(m_ends.size() - 1);
        if (m_ends.size() * 4 > m_tags.size() * 3) Resize(m_tags.size() * 2);
    }

private:
    static size_t Hash(std::string_view text) { return std::hash<std::string_view>()(text); }
    // The hash's top bits, never 0, which marks a free slot.
    static uint8_t TagOf(size_t hash) {
        return static_cast<uint8_t>(0x80 | (hash >> (sizeof(size_t) * 8 - 7)));
    }

    std::string_view Keyword(size_t i) const {
        const uint32_t start = i == 0 ? 0 : m_ends[i - 1];
        return std::string_view(m_bytes).substr(start, m_ends[i] - start);
    }

    // Built again from the list, in its order: the old table is given back first, and the list
    // is read from front to back instead of at random.
    void Resize(size_t slots) {
        m_tags = std::vector<uint8_t>();
        m_numbers = std::vector<uint32_t>();
        m_tags.assign(slots, 0);
        m_numbers.resize(slots);
        m_mask = slots - 1;
        for (size_t i = 0; i < m_ends.size(); ++i) {
            const size_t hash = Hash(Keyword(i));
            size_t slot = hash & m_mask;
            while (m_tags[slot] != 0) slot = (slot + 1) & m_mask;
            m_tags[slot] = TagOf(hash);
            m_numbers[slot] = static_cast<uint32_t>(i);
        }
    }

    const std::string& m_bytes;
    const std::vector<uint32_t>& m_ends;
    std::vector<uint8_t> m_tags;
    std::vector<uint32_t> m_numbers;
    size_t m_mask = 0;
    size_t m_slot = 0;
    uint8_t m_tag = 0;
};

}  // namespace

KeywordFile CleanKeywords(std::string text, int uncleanedPosition) {
    if (text.size() > std::numeric_limits<uint32_t>::max())
        throw std::length_error("CleanKeywords: text over 4 GiB");
    KeywordFile file;
    // Room for every line that could be a keyword, counted first, so that the ends are never
    // copied to grow: pages of it that no keyword reaches are never touched.
    size_t lines = 0;
    ForEachLine(text, [&lines](Span line) { lines += !line.IsEmpty(); });
    std::vector<uint32_t> ends;
    ends.reserve(lines);
    KeptKeywords kept(text, ends);
    int uncleaned = 0;  // lines that were keywords before lists were cleaned
    // Each keyword kept moves towards the front, never over a line still to be read.
    uint32_t written = 0;
    ForEachLine(text, [&](Span line) {
        if (!line.IsEmpty() && uncleaned++ == uncleanedPosition)
            file.positionOfUncleaned = static_cast<int>(ends.size());
        const Span keyword = Trimmed(text, line);
        if (keyword.IsEmpty()) {
            ++file.emptyLines;
            return;
        }
        const std::string_view found(text.data() + keyword.start, keyword.end - keyword.start);
        if (kept.Contains(found)) {
            ++file.repeats;
            return;
        }
        std::memmove(text.data() + written, found.data(), found.size());
        written += static_cast<uint32_t>(found.size());
        ends.push_back(written);
        kept.AddLast();
    });
    file.keywords = PackedTextList(std::move(text), std::move(ends));
    return file;
}

KeywordFile LoadKeywordFile(const CString& path, FileReadFailure* failure, int uncleanedPosition) {
    std::string reason;
    KeywordFile file;
    try {
        file = CleanKeywords(ReadTextFileUtf8(FsPath(path), &reason), uncleanedPosition);
    } catch (const std::bad_alloc&) {
        reason = kOutOfMemory;
        file = KeywordFile();
    }
    if (failure) *failure = FileReadFailure{path, reason};
    return file;
}

PackedTextList KeywordListOf(const std::vector<std::string>& words) {
    PackedTextList list;
    for (const std::string& word : words)
        if (!word.empty()) list.Add(word);
    return list;
}
