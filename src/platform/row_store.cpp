#include "platform/row_store.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The first block is small, so that a short list holds little; the next ones are one huge page
// each, which the kernel is asked to back as such: writing a row then seldom meets a fresh page,
// and a flood of rows is not held up by hundreds of page faults.
constexpr size_t kFirstBlockBytes = 64 * 1024;
constexpr size_t kHugeBlockBytes = 2 * 1024 * 1024;
// A record larger than this (a page's megabyte-long URL) gets a block of its own, so that it
// does not waste the rest of a usual one.
constexpr size_t kOwnBlockBytes = kFirstBlockBytes / 4;
constexpr size_t kHeadBytes = RowStore::kCells * sizeof(uint32_t);

uint32_t LengthAt(const char* record, size_t column) {
    uint32_t length;
    std::memcpy(&length, record + column * sizeof(uint32_t), sizeof length);
    return length;
}

}  // namespace

void RowStore::FreeBlock::operator()(char* block) const {
    std::free(block);
}

char* RowStore::NewBlock(size_t bytes) {
    void* block = nullptr;
    if (bytes == kHugeBlockBytes) {
        block = std::aligned_alloc(kHugeBlockBytes, kHugeBlockBytes);
        // Only advice: where huge pages are off, the block is backed by small ones.
        if (block) (void)madvise(block, kHugeBlockBytes, MADV_HUGEPAGE);
    } else {
        block = std::malloc(bytes);
    }
    if (!block) throw std::bad_alloc();
    m_blocks.emplace_back(static_cast<char*>(block));
    return m_blocks.back().get();
}

char* RowStore::Reserve(size_t bytes) {
    if (bytes > kOwnBlockBytes) return NewBlock(bytes);
    if (bytes > m_freeBytes) {
        const size_t size = m_usualBlocks == 0 ? kFirstBlockBytes : kHugeBlockBytes;
        m_free = NewBlock(size);
        m_freeBytes = size;
        ++m_usualBlocks;
    }
    char* at = m_free;
    m_free += bytes;
    m_freeBytes -= bytes;
    return at;
}

void RowStore::Append(const RowTexts& cells) {
    size_t bytes = kHeadBytes;
    for (const std::string_view cell : cells) bytes += cell.size();
    char* record = Reserve(bytes);
    char* text = record + kHeadBytes;
    for (size_t column = 0; column < kCells; ++column) {
        const std::string_view cell = cells[column];
        const auto length = static_cast<uint32_t>(cell.size());
        std::memcpy(record + column * sizeof(uint32_t), &length, sizeof length);
        if (length != 0) std::memcpy(text, cell.data(), length);
        text += length;
    }
    m_rows.push_back(record);
}

std::string_view RowStore::Cell(size_t row, size_t column) const {
    const char* record = m_rows[row];
    const char* text = record + kHeadBytes;
    for (size_t before = 0; before < column; ++before) text += LengthAt(record, before);
    return std::string_view(text, LengthAt(record, column));
}

void RowStore::Clear() {
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_blocks.clear();
    m_usualBlocks = 0;
    m_free = nullptr;
    m_freeBytes = 0;
}
