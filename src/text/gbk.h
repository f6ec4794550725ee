// The double-byte character model of code page 936 (GBK), shared by every text operation.
//
// A byte from 0x81 to 0xFE is a lead byte and always forms one character with the byte after it;
// a lead byte at the very end of a text stands alone. Every other byte is a character by itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gbk {

inline bool IsLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

// Length in bytes (1 or 2) of the character that starts at position i of a text of n bytes.
inline size_t CharLength(const char* s, size_t i, size_t n) {
    return (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < n) ? 2 : 1;
}

// Whether position p starts a character, given that `from` (<= p) does. Only the run of lead-range
// bytes directly before p matters: the byte before that run ends a character whatever it is, and
// the run pairs up from there, so p is a boundary exactly when the run has an even length.
inline bool IsCharBoundary(const char* s, size_t from, size_t p) {
    size_t run = 0;
    while (p > from + run && IsLeadByte(static_cast<unsigned char>(s[p - 1 - run]))) ++run;
    return run % 2 == 0;
}

// The largest length <= limit that cuts the text at a character boundary.
size_t CutAtBoundary(const char* s, size_t n, size_t limit);

// Unicode scalar value of one character of code page 936: a single byte, or lead * 256 + trail.
// Returns -1 for a byte or pair that code page 936 does not define.
int32_t Decode(uint16_t code);

// Code-page-936 code of a Unicode scalar value (a value below 0x100 is a single byte), or -1.
int32_t Encode(char32_t cp);
// What Encode gives for each value below 0x10000, for a loop over many characters.
const int32_t* EncodeTable();

// The lower-case partner of a double-byte character (lead * 256 + trail), or 0 when it has none.
uint16_t LowerDoubleByte(uint16_t code);

}  // namespace gbk
