/*
 * Keeps a received body up to m_maxBytes, counted in blocks of kBodyBlockBytes. Within each block,
 * text is kept up to the first NUL and the rest of that block is dropped. m_blockCut carries that
 * cut across Append calls that split a block.
 */
#include "engine/received_body.h"

#include <algorithm>
#include <cstring>

size_t ReceivedBody::Append(const char* data, size_t size) {
    // Bytes past the cap are neither kept nor counted in m_received; the return says how many were
    // taken.
    const size_t taken = std::min(size, m_maxBytes - std::min(m_maxBytes, m_received));
    size_t done = 0;
    while (done < taken) {
        const size_t inBlock = m_received % kBodyBlockBytes;
        if (inBlock == 0) m_blockCut = false;
        const size_t piece = std::min(taken - done, kBodyBlockBytes - inBlock);
        if (!m_blockCut) {
            const void* nul = std::memchr(data + done, '\0', piece);
            const size_t keep =
                nul ? static_cast<size_t>(static_cast<const char*>(nul) - (data + done)) : piece;
            m_text.append(data + done, keep);
            m_blockCut = nul != nullptr;
        }
        done += piece;
        m_received += piece;
    }
    return taken;
}

std::string KeepBeforeNulPerBlock(std::string_view received) {
    ReceivedBody body(received.size());
    body.Append(received.data(), received.size());
    return body.TakeText().str();
}
