#include "text/packed_text_list.h"

#include <cstring>
#include <limits>
#include <stdexcept>

PackedTextList::PackedTextList(std::string bytes, std::vector<uint32_t> ends)
    : m_bytes(std::move(bytes)), m_ends(std::move(ends)) {
    uint32_t previous = 0;
    for (uint32_t end : m_ends) {
        if (end < previous) throw std::invalid_argument("PackedTextList: ends fall");
        previous = end;
    }
    if (previous > m_bytes.size()) throw std::invalid_argument("PackedTextList: ends pass bytes");
    // Shortening keeps the buffer: giving the rest back would take a second copy of it at once.
    m_bytes.resize(previous);
}

std::string_view PackedTextList::operator[](int i) const {
    const size_t at = static_cast<size_t>(i);
    const uint32_t start = at == 0 ? 0 : m_ends[at - 1];
    return std::string_view(m_bytes).substr(start, m_ends[at] - start);
}

void PackedTextList::Add(std::string_view text) {
    if (text.size() > std::numeric_limits<uint32_t>::max() - m_bytes.size())
        throw std::length_error("PackedTextList: over 4 GiB");
    m_bytes.append(text);
    m_ends.push_back(static_cast<uint32_t>(m_bytes.size()));
}

void PackedTextList::RemoveAll() {
    m_bytes = std::string();
    m_ends = std::vector<uint32_t>();
}

void PackedTextList::Swap(PackedTextList& other) noexcept {
    m_bytes.swap(other.m_bytes);
    m_ends.swap(other.m_ends);
}

void PackedTextList::KeepEvery(int first, int step) {
    size_t kept = 0;
    uint32_t written = 0;
    for (size_t i = static_cast<size_t>(first); i < m_ends.size(); i += static_cast<size_t>(step)) {
        const std::string_view text = (*this)[static_cast<int>(i)];
        // Each text moves towards the front, never over one still to be read.
        std::memmove(m_bytes.data() + written, text.data(), text.size());
        written += static_cast<uint32_t>(text.size());
        m_ends[kept++] = written;
    }
    m_bytes.resize(written);
    m_ends.resize(kept);
    // One after the other, so that the old and the new buffer of only one are held at once.
    m_bytes.shrink_to_fit();
    m_ends.shrink_to_fit();
}
