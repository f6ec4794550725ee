// What gumbo 0.10 spends on a page: the heap bytes it takes and the steps it makes. The figures
// are upper bounds of gumbo's own allocations (64-bit, glibc's allocator), so that a cost
// added up from them is never below what the parse takes.
#pragma once

#include <cstdint>

// The heap bytes one allocation of `bytes` occupies: glibc's chunk, its header included.
constexpr uint64_t HeapChunk(uint64_t bytes) {
    return bytes + 8 + 15 < 32 ? 32 : (bytes + 8 + 15) & ~uint64_t{15};
}

struct ParseCost {
    uint64_t memory = 0;  // every allocation that may stay to the end, none given back
    uint64_t buffer = 0;  // the largest scratch buffer held at once beside them
    uint64_t work = 0;    // steps of about a nanosecond each

    uint64_t Memory() const { return memory + buffer; }
    uint64_t Work() const;
    void Buffer(uint64_t bytes) {
        if (bytes > buffer) buffer = bytes;
    }
};

namespace parse_cost {

// A node (sizeof(GumboNode) is 128) and the vector of its children, made with room for one.
inline constexpr uint64_t kNode = HeapChunk(128);
inline constexpr uint64_t kChildren = HeapChunk(8);
// The node's place in its parent's vector of children: the vector doubles as it grows, and the
// old array is freed only after the new one is filled.
inline constexpr uint64_t kChildSlot = 48;
inline constexpr uint64_t kElement = kNode + kChildren + kChildSlot;
// An attribute (sizeof(GumboAttribute) is 104), its name and value each copied into a chunk of
// their own (so each costs at most its length and 32 bytes), the empty value the tokenizer makes
// first, and its place in the element's vector of attributes.
inline constexpr uint64_t kAttribute = HeapChunk(104) + 32 + 32 + 32 + 24;
// What a tag costs the tokenizer besides its attributes: its name buffer and attribute vector.
inline constexpr uint64_t kTag = 3 * 32;
// The parser's and the tokenizer's state, the output and the document: made once.
inline constexpr uint64_t kParser = 4096;

// Steps: reading one input byte (the tokenizer's state machine and the tree builder's handling
// of the character), one allocation and its release, looking at one entry of a list, and each
// byte of heap the parser takes (a process that grows its heap pays for every new page first
// touched, which makes a page of many clones slow well before its memory bound).
inline constexpr uint64_t kByteWork = 40;
inline constexpr uint64_t kAllocationWork = 150;
inline constexpr uint64_t kScanWork = 3;
inline constexpr uint64_t kHeapByteWork = 2;

}  // namespace parse_cost

inline uint64_t ParseCost::Work() const {
    return work + parse_cost::kHeapByteWork * Memory();
}
