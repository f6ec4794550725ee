/*
 * Decodes page bytes to UTF-8 through iconv for any named charset. A dedicated GB18030 path
 * decodes GBK pairs through the gbk tables and gives iconv only the four-byte sequences. Converter
 * owns each iconv descriptor, so every return path closes it. Each malformed sequence becomes
 * kReplacement, the UTF-8 form of U+FFFD. AppendGb18030AsUtf8 can also record where each ASCII run
 * landed, so an ASCII position in the output maps back to the input.
 */
#include "text/charset_decode.h"

#include <errno.h>
#include <iconv.h>

#include "text/gbk.h"

namespace {

// iconv_open reports failure with (iconv_t)-1, which ok() and the destructor test for.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// An iconv descriptor closed with its owner.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != kNoConverter) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return m_cd != kNoConverter; }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// One four-byte GB18030 sequence: the code points outside GBK, mapped by ranges that iconv knows.
// The descriptor is the thread's own, so workers never share iconv state.
void AppendFourByteGb18030(std::string_view seq, std::string& out) {
    // Opened on first use in each thread and closed when that thread ends. An open that failed
    // stays failed for that thread, and every later call appends a replacement.
    thread_local Converter cd("UTF-8", "GB18030");
    char buffer[8];
    char* in = const_cast<char*>(seq.data());
    size_t inLeft = seq.size();
    char* to = buffer;
    size_t toLeft = sizeof buffer;
    if (!cd.ok()) {
        out += kReplacement;
        return;
    }
    // Resets the conversion state, so a failed earlier call on this thread's descriptor cannot
    // affect this sequence.
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    // An error, or any of the four bytes left unconsumed, gives a single replacement for the whole
    // sequence.
    if (iconv(cd.get(), &in, &inLeft, &to, &toLeft) == static_cast<size_t>(-1) || inLeft != 0)
        out += kReplacement;
    else
        out.append(buffer, sizeof buffer - toLeft);
}

bool IsGbDigit(unsigned char b) {
    return b >= 0x30 && b <= 0x39;
}

}  // namespace

void AppendUtf8(char32_t cp, std::string& out) {
    // Example: 0xD800 or 0x110000 becomes 0xFFFD, which then takes the three-byte branch.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Example: U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool CanDecodeCharset(const std::string& name) {
    // A temporary converter is opened and closed only to test the name, and the empty name is
    // rejected before iconv sees it.
    return !name.empty() && Converter("UTF-8", name.c_str()).ok();
}

std::string DecodeCharsetToUtf8(std::string_view bytes, const std::string& name) {
    Converter cd("UTF-8", name.c_str());
    if (!cd.ok()) return std::string();
    std::string out;
    // The buffer starts at twice the input plus 16 bytes. E2BIG doubles it, and the loop resumes
    // where iconv stopped, because in, inLeft and written carry the progress.
    out.resize(bytes.size() * 2 + 16);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    size_t written = 0;
    while (inLeft > 0) {
        char* to = out.data() + written;
        size_t toLeft = out.size() - written;
        const size_t result = iconv(cd.get(), &in, &inLeft, &to, &toLeft);
        // Recomputed after failed calls too, because iconv advances its pointers up to the point
        // where it stopped.
        written = out.size() - toLeft;
        // A return other than -1 means iconv consumed all the remaining input.
        if (result != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // A malformed sequence is one replacement character, and reading goes on after its first
        // byte; an incomplete one at the end ends the text.
        if (out.size() - written < kReplacement.size()) out.resize(out.size() * 2);
        out.replace(written, kReplacement.size(), kReplacement);
        written += kReplacement.size();
        // An incomplete sequence at the end (EINVAL), or any other error, stops the loop after its
        // one replacement.
        if (errno != EILSEQ) break;
        // Only the first byte of the bad sequence is skipped, so the bytes after it are read again
        // from a reset state.
        ++in;
        --inLeft;
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(written);
    return out;
}

void AppendGb18030AsUtf8(std::string_view bytes, std::string& out, std::vector<AsciiRun>* runs) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    // A character of two bytes takes at most three in UTF-8.
    out.reserve(out.size() + bytes.size() + bytes.size() / 2 + 4);
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char b = at(i);
        if (b < 0x80) {
            // Markup is mostly ASCII, which both encodings write alike: copied a run at a time.
            size_t j = i + 1;
            while (j < bytes.size() && at(j) < 0x80) ++j;
            // Each run records its start in `out` and in `bytes`. Example: after one double-byte
            // character that becomes three UTF-8 bytes, a run starting at input byte 2 is recorded
            // as {3, 2}.
            if (runs)
                runs->push_back({static_cast<uint32_t>(out.size()), static_cast<uint32_t>(i)});
            out.append(bytes.data() + i, j - i);
            i = j;
            continue;
        }
        // A four-byte sequence is lead, digit, lead, digit, and the check i + 3 < size ensures all
        // four bytes exist. Anything else falls to the one- or two-byte path.
        if (gbk::IsLeadByte(b) && i + 3 < bytes.size() && IsGbDigit(at(i + 1)) &&
            gbk::IsLeadByte(at(i + 2)) && IsGbDigit(at(i + 3))) {
            AppendFourByteGb18030(bytes.substr(i, 4), out);
            i += 4;
        } else {
            // A lone lead byte, for example one at the end of the input, becomes -1 and so U+FFFD.
            // Other single bytes above 0x7F go through gbk::Decode.
            const size_t len = gbk::CharLength(bytes.data(), i, bytes.size());
            const int32_t cp = len == 2 ? gbk::Decode(static_cast<uint16_t>(b * 256 + at(i + 1)))
                               : gbk::IsLeadByte(b) ? -1
                                                    : gbk::Decode(b);
            AppendUtf8(cp < 0 ? 0xFFFD : static_cast<char32_t>(cp), out);
            i += len;
        }
    }
}
