// One share of a keyword list, for runs spread over several processes or machines: shard I of N
// holds the keywords whose index modulo N is I, so N shards together search every keyword once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/packed_text_list.h"

struct KeywordShard {
    int index = 0;
    int count = 1;  // 1: the whole list
    bool IsWhole() const { return count == 1; }
    bool operator==(const KeywordShard&) const = default;
};

// More shards than this are refused: no scheduler runs that many tasks of one job.
inline constexpr int kMaxShards = 1000000;

// "I/N" in decimal digits, 0 <= I < N <= kMaxShards; nothing for any other text.
std::optional<KeywordShard> ParseShard(std::string_view text);
std::string ShardText(KeywordShard shard);

// Keeps the keywords of the shard, in list order, and gives back the memory of the others.
void KeepShard(PackedTextList& keywords, KeywordShard shard);
// The position in the shard's list of the keyword at `wholeIndex` of the whole list; -1 when
// that keyword belongs to another shard.
int ShardPosition(int wholeIndex, KeywordShard shard);
// The index in the whole list of the keyword at `position` of the shard's list.
int WholeIndex(int position, KeywordShard shard);
