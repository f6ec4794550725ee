#include "io/keyword_shard.h"

namespace {

// A decimal number of at most seven digits; nothing for any other text.
std::optional<int> SmallNumber(std::string_view digits) {
    // Seven digits cap the value at 9,999,999, so n * 10 never overflows an int.
    if (digits.empty() || digits.size() > 7) return std::nullopt;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

std::optional<KeywordShard> ParseShard(std::string_view text) {
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::optional<int> index = SmallNumber(text.substr(0, slash));
    const std::optional<int> count = SmallNumber(text.substr(slash + 1));
    if (!index || !count || *count < 1 || *count > kMaxShards || *index >= *count)
        return std::nullopt;
    return KeywordShard{*index, *count};
}

std::string ShardText(KeywordShard shard) {
    return std::to_string(shard.index) + "/" + std::to_string(shard.count);
}

void KeepShard(PackedTextList& keywords, KeywordShard shard) {
    keywords.KeepEvery(shard.index, shard.count);
}

int ShardPosition(int wholeIndex, KeywordShard shard) {
    // With shard 2 of 5, whole index 12 gives (12 - 2) / 5 = 2, while 13 leaves a remainder and
    // gives -1. WholeIndex undoes this: 2 + 2 * 5 = 12.
    if (wholeIndex < shard.index || (wholeIndex - shard.index) % shard.count != 0) return -1;
    return (wholeIndex - shard.index) / shard.count;
}

int WholeIndex(int position, KeywordShard shard) {
    return shard.index + position * shard.count;
}
