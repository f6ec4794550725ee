// An ordered list of texts kept end to end in one buffer, with the end of each text beside it.
// A list of millions of short texts (a keyword file of one word a line) costs its bytes and four
// more a text, where a string object a text would cost some forty. Texts hold any bytes; a list
// holds at most 4 GiB of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PackedTextList {
public:
    PackedTextList() = default;
    // Takes texts already laid end to end: text i is bytes[ends[i - 1], ends[i]) (from 0 for the
    // first). `ends` must rise (equal neighbours make empty texts) and its last entry must not
    // pass the size of `bytes`; bytes after it are ignored. Throws std::invalid_argument when
    // they do not.
    PackedTextList(std::string bytes, std::vector<uint32_t> ends);

    int GetSize() const { return static_cast<int>(m_ends.size()); }
    bool IsEmpty() const { return m_ends.empty(); }
    // Valid until the list changes.
    std::string_view operator[](int i) const;

    // Throws std::length_error when the list would pass 4 GiB.
    void Add(std::string_view text);
    void RemoveAll();
    void Swap(PackedTextList& other) noexcept;

    // Keeps the texts at first, first + step, first + 2 step, ..., in order, and gives back the
    // memory the others took.
    void KeepEvery(int first, int step);

private:
    std::string m_bytes;
    std::vector<uint32_t> m_ends;
};
