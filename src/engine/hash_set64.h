// A set of 64-bit hashes in one flat table, for what a run must remember by the million (pages
// fetched, addresses shown) at a few bytes each instead of a string and a node each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class HashSet64 {
public:
    // Adds `hash`; true when it was not in the set yet.
    bool Insert(uint64_t hash);
    bool Contains(uint64_t hash) const;
    size_t Size() const { return m_count + (m_hasZero ? 1 : 0); }
    // The bytes the table holds (its slots), for reports of the cost per entry.
    size_t BytesHeld() const { return m_slots.capacity() * sizeof(uint64_t); }
    void Clear();

private:
    size_t SlotOf(uint64_t hash) const;
    void Grow();

    // Open addressing with linear probing; 0 marks a free slot, so the hash 0 is kept aside.
    std::vector<uint64_t> m_slots;
    size_t m_count = 0;
    bool m_hasZero = false;
};

// The 64-bit hash (XXH3) the sets use for their keys.
uint64_t Hash64(std::string_view key);
