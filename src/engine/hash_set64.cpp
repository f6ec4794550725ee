#include "engine/hash_set64.h"

// Header-only: the hash is inlined, and the program needs no shared library for it.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

constexpr size_t kFirstSlots = 1024;

// Keys are XXH3 values, whose low bits are as good as any: the table size is a power of two.
size_t Mask(const std::vector<uint64_t>& slots) {
    return slots.size() - 1;
}

}  // namespace

uint64_t Hash64(std::string_view key) {
    return XXH3_64bits(key.data(), key.size());
}

size_t HashSet64::SlotOf(uint64_t hash) const {
    const size_t mask = Mask(m_slots);
    size_t i = static_cast<size_t>(hash) & mask;
    while (m_slots[i] != 0 && m_slots[i] != hash) i = (i + 1) & mask;
    return i;
}

bool HashSet64::Contains(uint64_t hash) const {
    if (hash == 0) return m_hasZero;
    return !m_slots.empty() && m_slots[SlotOf(hash)] == hash;
}

bool HashSet64::Insert(uint64_t hash) {
    if (hash == 0) {
        const bool added = !m_hasZero;
        m_hasZero = true;
        return added;
    }
    // At most three quarters full, so that a probe stays short.
    if (m_slots.empty() || (m_count + 1) * 4 > m_slots.size() * 3) Grow();
    uint64_t& slot = m_slots[SlotOf(hash)];
    if (slot == hash) return false;
    slot = hash;
    ++m_count;
    return true;
}

void HashSet64::Grow() {
    std::vector<uint64_t> old;
    old.swap(m_slots);
    m_slots.assign(old.empty() ? kFirstSlots : old.size() * 2, 0);
    for (uint64_t hash : old)
        if (hash != 0) m_slots[SlotOf(hash)] = hash;
}

void HashSet64::Clear() {
    std::vector<uint64_t>().swap(m_slots);
    m_count = 0;
    m_hasZero = false;
}
