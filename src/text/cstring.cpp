/*
 * Implements CString's searching, slicing, case and formatting methods on its std::string m_s,
 * reading the text as code page 936, where a lead byte and the byte after it form one character.
 * The searches find a byte match with memchr, memmem or memrchr. They accept a match only when
 * gbk::IsCharBoundary says it starts a character, so a match inside a double-byte character is
 * skipped. Positions and counts are byte offsets held as int, and -1 means not found. DecimalText
 * and FormatText build new texts from a number or a printf format.
 */
#include "text/cstring.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "text/ascii.h"
#include "text/gbk.h"

int CString::Find(std::string_view sub, int start) const {
    const size_t n = m_s.size();
    if (start < 0) start = 0;
    // A negative start counts as 0. An empty pattern, or a start past the end, gives -1.
    if (sub.empty() || static_cast<size_t>(start) > n) return -1;
    const char* s = m_s.data();
    size_t boundary = static_cast<size_t>(start);
    size_t pos = boundary;
    while (pos + sub.size() <= n) {
        const void* hit = sub.size() == 1 ? std::memchr(s + pos, sub[0], n - pos)
                                          : memmem(s + pos, n - pos, sub.data(), sub.size());
        if (!hit) return -1;
        size_t p = static_cast<size_t>(static_cast<const char*>(hit) - s);
        // The check runs from `boundary`, which is the start or the byte after the last rejected
        // hit, so each stretch of the text is walked once.
        if (gbk::IsCharBoundary(s, boundary, p)) return static_cast<int>(p);
        // p is the second byte of a character, so the next one starts right after it.
        boundary = pos = p + 1;
    }
    return -1;
}

int CString::Find(char ch, int start) const {
    return Find(std::string_view(&ch, 1), start);
}

int CString::FindAsciiNoCase(std::string_view sub, int start) const {
    const size_t n = m_s.size();
    if (start < 0) start = 0;
    if (sub.empty() || static_cast<size_t>(start) > n) return -1;
    const char* s = m_s.data();
    const unsigned char lower = static_cast<unsigned char>(AsciiLower(sub[0]));
    // Example: for "Href", lower is 'h' and upper is 'H'. A non-letter such as '/' gives the same
    // byte twice, and upDone then starts true so only one scan runs.
    const unsigned char upper = (lower >= 'a' && lower <= 'z') ? lower - 32 : lower;
    // The next occurrence of the first byte in each letter case; each is rescanned only once the
    // search has passed it, so a case that never occurs costs one scan, not one per candidate.
    const char* lo = nullptr;
    const char* up = nullptr;
    bool loDone = false;  // no further occurrence of that case
    bool upDone = upper == lower;
    size_t boundary = static_cast<size_t>(start);
    size_t pos = boundary;
    while (pos + sub.size() <= n) {
        if (!loDone && (!lo || lo < s + pos)) {
            lo = static_cast<const char*>(std::memchr(s + pos, lower, n - pos));
            loDone = !lo;
        }
        if (!upDone && (!up || up < s + pos)) {
            up = static_cast<const char*>(std::memchr(s + pos, upper, n - pos));
            upDone = !up;
        }
        // The earlier of the two candidates is taken. A case that has no further occurrence has a
        // null pointer, so the other case is used.
        const char* hit = (lo && up) ? std::min(lo, up) : (lo ? lo : up);
        if (!hit) return -1;
        size_t p = static_cast<size_t>(hit - s);
        // If this candidate leaves no room for the pattern, neither does any later one.
        if (p + sub.size() > n) return -1;
        bool same = true;
        // Only the bytes after the first are compared, because byte 0 already equals one of the
        // two cases.
        for (size_t i = 1; i < sub.size() && same; ++i)
            same = AsciiLower(s[p + i]) == AsciiLower(sub[i]);
        if (same && gbk::IsCharBoundary(s, boundary, p)) return static_cast<int>(p);
        // Whether p held an ASCII character or the second byte of one, p + 1 starts the next.
        boundary = pos = p + 1;
    }
    return -1;
}

int CString::ReverseFind(char ch) const {
    const char* s = m_s.data();
    size_t end = m_s.size();
    while (end > 0) {
        // This is the last byte equal to ch below `end`. When that byte lies inside a double-byte
        // character, the search repeats below it.
        const void* hit = memrchr(s, ch, end);
        if (!hit) return -1;
        size_t p = static_cast<size_t>(static_cast<const char*>(hit) - s);
        if (gbk::IsCharBoundary(s, 0, p)) return static_cast<int>(p);
        end = p;
    }
    return -1;
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    const int n = GetLength();
    if (first < 0) first = 0;
    // Arguments are clamped rather than refused: a first at or past the end, or a negative count,
    // gives the empty text. Example: "abcdef".Mid(4, 10) is cut to count 2 and gives "ef".
    if (count < 0 || first >= n) return CString();
    if (count > n - first) count = n - first;
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const {
    return Mid(0, count);
}

CString CString::Right(int count) const {
    const int n = GetLength();
    if (count <= 0) return CString();
    if (count >= n) return *this;
    // Example: "abcd".Right(2) is Mid(2, 2), which is "cd".
    return Mid(n - count, count);
}

CString& CString::MakeLower() {
    const size_t n = m_s.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = static_cast<unsigned char>(m_s[i]);
        // ASCII bytes, and a lead byte that ends the text, go through AsciiLower, which leaves any
        // byte above 'Z' unchanged. A lead byte with a byte after it is looked up as a pair.
        if (!gbk::IsLeadByte(c) || i + 1 == n) {
            m_s[i] = AsciiLower(m_s[i]);
            ++i;
            continue;
        }
        uint16_t code = static_cast<uint16_t>(c * 256 + static_cast<unsigned char>(m_s[i + 1]));
        // A zero result from LowerDoubleByte leaves the pair as it is.
        if (uint16_t low = gbk::LowerDoubleByte(code)) {
            m_s[i] = static_cast<char>(low >> 8);
            m_s[i + 1] = static_cast<char>(low & 0xFF);
        }
        i += 2;
    }
    return *this;
}

CString& CString::TrimLeft() {
    size_t i = 0;
    while (i < m_s.size() && IsTrimSpace(static_cast<unsigned char>(m_s[i]))) ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimRight() {
    size_t n = m_s.size();
    // A space byte right after a lead byte is that character's second byte, not whitespace.
    while (n > 0 && IsTrimSpace(static_cast<unsigned char>(m_s[n - 1])) &&
           gbk::IsCharBoundary(m_s.data(), 0, n - 1))
        --n;
    m_s.resize(n);
    return *this;
}

int CString::Replace(std::string_view from, std::string_view to) {
    if (from.empty()) return 0;
    int count = 0;
    int pos = Find(from, 0);
    if (pos < 0) return 0;
    std::string out;
    out.reserve(m_s.size());
    int copied = 0;
    while (pos >= 0) {
        out.append(m_s, static_cast<size_t>(copied), static_cast<size_t>(pos - copied));
        out.append(to);
        copied = pos + static_cast<int>(from.size());
        ++count;
        // The search resumes after the replaced occurrence in the old text, so matches never
        // overlap and the `to` text is never searched. Example: "aaa" with "aa" replaced by "b"
        // gives "ba" and returns 1.
        pos = Find(from, copied);
    }
    out.append(m_s, static_cast<size_t>(copied), std::string::npos);
    m_s.swap(out);
    return count;
}

int CString::CompareNoCase(const CString& other) const {
    // Both texts are lowered in copies, so double-byte letters that LowerDoubleByte maps also
    // compare without case. The result is std::string::compare's sign.
    CString a(*this), b(other);
    a.MakeLower();
    b.MakeLower();
    return a.m_s.compare(b.m_s);
}

void CString::FormatV(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // A first call with a null buffer measures the length on a copy, because using a va_list
    // consumes it and the second call needs the original. A negative result, a formatting error,
    // leaves the text empty.
    int len = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (len < 0) {
        m_s.clear();
        return;
    }
    // One byte more for the terminator vsnprintf writes, which the resize then drops.
    std::string out(static_cast<size_t>(len) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<size_t>(len));
    m_s.swap(out);
}

void CString::Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

CString DecimalText(int value) {
    char digits[16];
    // Sixteen bytes hold any 32-bit int in decimal, since -2147483648 takes 11, so to_chars cannot
    // run out of room here.
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    return CString(digits, static_cast<size_t>(end.ptr - digits));
}

CString FormatText(const char* fmt, ...) {
    CString s;
    va_list args;
    va_start(args, fmt);
    s.FormatV(fmt, args);
    va_end(args);
    return s;
}
