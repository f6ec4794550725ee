#include "text/packed_text_list.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

std::vector<std::string> Items(const PackedTextList& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.GetSize(); ++i) items.emplace_back(list[i]);
    return items;
}

// Texts laid end to end: bytes past the last end are ignored, and ends that fall or pass the bytes
// are refused rather than read out of bounds later.
TEST(PackedTextListTest, TakesTextsLaidEndToEndAndRefusesEndsOutOfOrder) {
    EXPECT_EQ(Items(PackedTextList("abcdeXX", {1, 1, 4, 5})),
              (std::vector<std::string>{"a", "", "bcd", "e"}));
    EXPECT_THROW(PackedTextList("abc", {2, 1}), std::invalid_argument);
    EXPECT_THROW(PackedTextList("abc", {4}), std::invalid_argument);
    EXPECT_TRUE(PackedTextList("abc", {}).IsEmpty());
}

// Keeping a shard of the list moves the texts it keeps to the front; the list goes on as any.
TEST(PackedTextListTest, KeepEveryKeepsTheTextsOfItsStepsInOrder) {
    const std::vector<std::string> texts = {"k0", "",  "k2", "k3", std::string(1000, 'x'),
                                            "k5", "k6"};
    PackedTextList list;
    for (const std::string& text : texts) list.Add(text);
    PackedTextList other = list;
    other.KeepEvery(1, 3);
    EXPECT_EQ(Items(other), (std::vector<std::string>{"", std::string(1000, 'x')}));
    other.Add("new");
    EXPECT_EQ(Items(other), (std::vector<std::string>{"", std::string(1000, 'x'), "new"}));
    other.KeepEvery(5, 2);
    EXPECT_TRUE(other.IsEmpty());
    list.KeepEvery(0, 1);
    EXPECT_EQ(list.GetSize(), 7);
    EXPECT_EQ(list[6], "k6");
}

}  // namespace
