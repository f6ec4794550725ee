// Collecting the body of a response as it arrives, in whatever portions the transfer delivers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/cstring.h"

// The body is counted in blocks of this many bytes from its first byte; within each block the
// bytes from its first NUL on are dropped, so that the text never holds a NUL while later blocks
// still count.
constexpr size_t kBodyBlockBytes = 1024;

class ReceivedBody {
public:
    explicit ReceivedBody(size_t maxBytes) : m_maxBytes(maxBytes) {}

    // Takes the bytes up to the size cap and returns how many it took: fewer than `size` once
    // the cap is reached.
    size_t Append(const char* data, size_t size);

    size_t received() const { return m_received; }
    bool full() const { return m_received >= m_maxBytes; }
    // The text kept so far; the collector is empty afterwards.
    CString TakeText() { return CString(std::move(m_text)); }

private:
    size_t m_maxBytes;
    size_t m_received = 0;
    bool m_blockCut = false;  // the current block has met its NUL
    std::string m_text;
};

// What a body of exactly these bytes leaves as text, without a size cap.
std::string KeepBeforeNulPerBlock(std::string_view received);
