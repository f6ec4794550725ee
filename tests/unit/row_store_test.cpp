// The packed rows of the results list: every cell comes back byte for byte, whatever its size and
// wherever its row fell among the blocks, and an emptied store starts again from nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/row_store.h"

namespace {

using Cells = std::array<CString, RowStore::kCells>;

// Rows that cross block edges: short and empty cells, bytes of every value (NUL too, which a
// string-based row would also have kept), and cells larger than a whole block.
std::vector<Cells> VariedRows() {
    std::vector<Cells> rows;
    for (int i = 0; i < 6000; ++i) {
        const std::string n = std::to_string(i);
        std::string bytes(static_cast<size_t>(i % 300), '\0');
        for (size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<char>((b * 7 + i) % 256);
        rows.push_back({CString(n), CString("a" + n + "@b.cn"), CString(bytes),
                        i % 97 == 0 ? CString(std::string(300000 + i, 'u')) : CString()});
    }
    return rows;
}

TEST(RowStoreTest, EveryCellComesBackWhole) {
    const std::vector<Cells> rows = VariedRows();
    RowStore store;
    for (const Cells& row : rows) store.Append(row);
    ASSERT_EQ(store.Size(), rows.size());
    for (size_t row = 0; row < rows.size(); ++row)
        for (size_t column = 0; column < RowStore::kCells; ++column)
            ASSERT_EQ(store.Cell(row, column), rows[row][column].view())
                << "row " << row << " column " << column;
}

TEST(RowStoreTest, AnEmptiedStoreFillsAgain) {
    RowStore store;
    for (const Cells& row : VariedRows()) store.Append(row);
    store.Clear();
    EXPECT_EQ(store.Size(), 0u);
    store.Append(RowTexts{"1", "x@y.cn", "", "http://y.cn/"});
    ASSERT_EQ(store.Size(), 1u);
    EXPECT_EQ(store.Cell(0, 1), "x@y.cn");
    EXPECT_EQ(store.Cell(0, 2), "");
    EXPECT_EQ(store.Cell(0, 3), "http://y.cn/");
}

}  // namespace
