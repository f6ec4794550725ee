/*
 * Compresses data into the gzip format with zlib at its best compression level. Deflater wraps one
 * z_stream: Add feeds input, any number of times with last false and then once with last true, and
 * Take hands over the output collected.
 */
#include "support/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kGzipWindowBits = 15 + 16;  // a gzip header and trailer around the deflate data

class Deflater {
public:
    Deflater() {
        if (deflateInit2(&m_stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 9,
                         Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("gzip: deflateInit2");
    }
    ~Deflater() { deflateEnd(&m_stream); }

    void Add(std::string_view bytes, bool last) {
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        m_stream.avail_in = static_cast<uInt>(bytes.size());
        char buffer[64 * 1024];
        int result = Z_OK;
        // A full output buffer may mean more output is pending, and with Z_FINISH the stream ends
        // only at Z_STREAM_END, so deflate runs again in either case.
        do {
            m_stream.next_out = reinterpret_cast<Bytef*>(buffer);
            m_stream.avail_out = sizeof buffer;
            result = deflate(&m_stream, last ? Z_FINISH : Z_NO_FLUSH);
            m_out.append(buffer, sizeof buffer - m_stream.avail_out);
        } while (m_stream.avail_out == 0 || (last && result != Z_STREAM_END));
    }
    std::string Take() { return std::move(m_out); }

private:
    z_stream m_stream{};
    std::string m_out;
};

}  // namespace

std::string Gzip(std::string_view bytes) {
    Deflater deflater;
    deflater.Add(bytes, true);
    return deflater.Take();
}

// Feeds zeros 1 MiB at a time: 2.5 MiB goes as 1, 1 and 0.5 MiB, with last set only on the third
// piece. For zero bytes no piece is added and the result is empty.
std::string GzipOfZeros(size_t bytes) {
    const std::string block(1 << 20, '\0');
    Deflater deflater;
    for (size_t done = 0; done < bytes; done += block.size()) {
        const size_t piece = std::min(block.size(), bytes - done);
        deflater.Add(std::string_view(block.data(), piece), done + piece >= bytes);
    }
    return deflater.Take();
}
