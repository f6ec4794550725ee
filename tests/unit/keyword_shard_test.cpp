/*
 * Tests the keyword shard helpers. ParseShard reads "index/count" text into a KeywordShard, and
 * ShardText writes one back. KeepShard cuts a keyword list down to one shard, while WholeIndex and
 * ShardPosition map between a keyword's place in its shard and its place in the whole list. Across
 * several list sizes and shard counts, the checks show that the shards split the list by index
 * modulo count.
 */
#include "io/keyword_shard.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// One input text and the shard it should parse to, or nullopt when ParseShard must reject it.
struct ShardTextCase {
    const char* text;
    std::optional<KeywordShard> shard;
};

TEST(KeywordShardTest, ReadsOnlyAShareThatExists) {
    // Accepted: plain decimal digits (leading zeros allowed), a count from 1 to 1000000 and an
    // index below the count. Rejected: signs, spaces, a third part, an empty side and numbers too
    // large to hold.
    const ShardTextCase cases[] = {
        {"0/1", KeywordShard{0, 1}},
        {"2/3", KeywordShard{2, 3}},
        {"999999/1000000", KeywordShard{999999, 1000000}},
        {"007/010", KeywordShard{7, 10}},
        {"3/3", std::nullopt},  // the index is below the count
        {"0/0", std::nullopt},
        {"1/1000001", std::nullopt},
        {"-1/3", std::nullopt},
        {"+1/3", std::nullopt},
        {"1/3 ", std::nullopt},
        {" 1/3", std::nullopt},
        {"1/3/4", std::nullopt},
        {"13", std::nullopt},
        {"/3", std::nullopt},
        {"1/", std::nullopt},
        {"", std::nullopt},
        {"99999999999999999999/3", std::nullopt},
    };
    for (const ShardTextCase& c : cases) {
        EXPECT_EQ(ParseShard(c.text), c.shard) << c.text;
        if (c.shard) {
            // Round trip: "007/010" parses to {7, 10}, and ShardText of that shard must parse back
            // to {7, 10}.
            EXPECT_EQ(ParseShard(ShardText(*c.shard)), c.shard) << c.text;
        }
    }
}

// However the list is cut, the shards together hold every keyword exactly once, and each keyword's
// position in its shard leads back to its index in the whole list.
TEST(KeywordShardTest, ShardsTogetherHoldEveryKeywordOnce) {
    // Sizes 0 and counts above the size (20 shards of 7 keywords) leave some shards empty; the
    // checks must still hold.
    for (const int size : {0, 1, 2, 5, 7, 12}) {
        PackedTextList all;
        for (int i = 0; i < size; ++i) all.Add("k" + std::to_string(i));
        for (const int count : {1, 2, 3, 7, 20}) {
            std::map<std::string, int> seen;
            for (int index = 0; index < count; ++index) {
                const KeywordShard shard{index, count};
                // Each shard is cut from a fresh copy, so KeepShard of one index never sees the
                // result of another.
                PackedTextList mine = all;
                KeepShard(mine, shard);
                for (int p = 0; p < mine.GetSize(); ++p) {
                    ++seen[std::string(mine[p])];
                    const int whole = WholeIndex(p, shard);
                    ASSERT_LT(whole, size);
                    EXPECT_EQ(all[whole], mine[p]);
                    EXPECT_EQ(ShardPosition(whole, shard), p);
                    EXPECT_EQ(whole % count, index);
                }
            }
            // The names k0, k1, … are distinct, so a map as large as the list with every count at
            // 1 means each keyword fell in exactly one shard.
            EXPECT_EQ(static_cast<int>(seen.size()), size) << size << " in " << count;
            for (const auto& [keyword, times] : seen) EXPECT_EQ(times, 1) << keyword;
        }
    }
}

TEST(KeywordShardTest, AnIndexOfAnotherShardHasNoPositionInThisOne) {
    const KeywordShard shard{1, 3};
    // For shard {1, 3}, only whole indexes with remainder 1 have a position, and negative indexes
    // have none; index 7 is the third such index, so its position is 2.
    for (const int whole : {0, 2, 3, 5, -1, -2})
        EXPECT_EQ(ShardPosition(whole, shard), -1) << whole;
    EXPECT_EQ(ShardPosition(7, shard), 2);
}

}  // namespace
