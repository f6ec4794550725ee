// Reading UTF-8 text one character at a time.
#pragma once

#include <cstddef>
#include <string_view>

class Utf8Reader {
public:
    explicit Utf8Reader(std::string_view text, size_t position = 0) : m_s(text), m_p(position) {}

    size_t Position() const { return m_p; }
    bool AtEnd() const { return m_p >= m_s.size(); }

    // The character at the position, which moves past it; a malformed byte is U+FFFD and moves
    // one byte. At the end: 0, and the position stays.
    char32_t Next() {
        if (m_p >= m_s.size()) return 0;
        const unsigned char c = Byte(m_p);
        if (c < 0x80) {
            ++m_p;
            return c;
        }
        size_t need;
        char32_t cp;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2, cp = c & 0x0F;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3, cp = c & 0x07;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            ++m_p;
            return 0xFFFD;
        }
        size_t q = m_p + 1;
        for (size_t k = 0; k < need; ++k, ++q, lo = 0x80, hi = 0xBF) {
            if (q >= m_s.size() || Byte(q) < lo || Byte(q) > hi) {
                m_p += 1;
                return 0xFFFD;
            }
            cp = (cp << 6) | (Byte(q) & 0x3F);
        }
        m_p = q;
        return cp;
    }

    // The character that ends at `end` and where it starts; U+FFFD for a malformed one.
    static char32_t Before(std::string_view text, size_t end, size_t* start) {
        size_t s = end;
        while (s > 0 && end - s < 4) {
            --s;
            if ((static_cast<unsigned char>(text[s]) & 0xC0) != 0x80) break;
        }
        Utf8Reader reader(text, s);
        const char32_t c = reader.Next();
        if (reader.Position() != end) {
            *start = end - 1;
            return 0xFFFD;
        }
        *start = s;
        return c;
    }

private:
    unsigned char Byte(size_t i) const { return static_cast<unsigned char>(m_s[i]); }
    std::string_view m_s;
    size_t m_p;
};
