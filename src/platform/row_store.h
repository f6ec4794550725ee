// The rows of the results list, packed: a row's four cells lie one after another in large blocks
// that never move, so a row costs its bytes and a few more instead of four strings and their
// allocations. A run keeps every row it found, and there may be hundreds of thousands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "text/cstring.h"

// A row's cells as their holder keeps them: ID, address, page title, source page.
using RowTexts = std::array<std::string_view, 4>;

class RowStore {
public:
    static constexpr size_t kCells = 4;

    size_t Size() const { return m_rows.size(); }
    void Append(const RowTexts& cells);
    void Append(const std::array<CString, kCells>& cells) {
        Append(RowTexts{cells[0].view(), cells[1].view(), cells[2].view(), cells[3].view()});
    }
    // A cell of a row below Size().
    std::string_view Cell(size_t row, size_t column) const;
    void Clear();

private:
    struct FreeBlock {
        void operator()(char* block) const;
    };
    using Block = std::unique_ptr<char[], FreeBlock>;

    // Where the next record goes; a new block is begun when it does not fit.
    char* Reserve(size_t bytes);
    char* NewBlock(size_t bytes);

    std::vector<Block> m_blocks;
    size_t m_usualBlocks = 0;  // blocks begun for records of the usual size
    char* m_free = nullptr;    // in the newest of those
    size_t m_freeBytes = 0;
    // Each row's record: the four cell lengths, then the cells' bytes.
    std::vector<const char*> m_rows;
};
