// The text string of the program: bytes in code page 936 (GBK), lengths and positions in bytes.
// Searching, trimming and lower-casing treat a lead byte and the byte after it as one character.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char* s) : m_s(s ? s : "") {}  // NOLINT(google-explicit-constructor)
    CString(const char* s, size_t n) : m_s(s, n) {}
    CString(std::string s) : m_s(std::move(s)) {}  // NOLINT(google-explicit-constructor)
    explicit CString(std::string_view s) : m_s(s) {}

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    const char* GetString() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }
    std::string& str() { return m_s; }
    std::string_view view() const { return m_s; }
    unsigned char GetAt(int i) const {
        return static_cast<unsigned char>(m_s[static_cast<size_t>(i)]);
    }

    // Position of the first occurrence at or after `start` that begins on a character boundary
    // (`start` must be one), or -1; -1 also when start is beyond the end or `sub` is empty.
    int Find(std::string_view sub, int start = 0) const;
    int Find(const CString& sub, int start = 0) const { return Find(sub.view(), start); }
    int Find(const char* sub, int start = 0) const { return Find(std::string_view(sub), start); }
    int Find(const std::string& sub, int start = 0) const {
        return Find(std::string_view(sub), start);
    }
    // First occurrence of one single-byte character.
    int Find(char ch, int start = 0) const;
    // Like Find, comparing ASCII letters without regard to case; `sub` must be ASCII.
    int FindAsciiNoCase(std::string_view sub, int start = 0) const;
    // Last occurrence of one single-byte character, or -1.
    int ReverseFind(char ch) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;

    CString& MakeLower();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim() { return TrimRight().TrimLeft(); }

    // Replaces every occurrence, left to right, without overlaps; returns how many.
    int Replace(std::string_view from, std::string_view to);

    int CompareNoCase(const CString& other) const;

    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* fmt, va_list args);

    CString& operator+=(const CString& o) {
        m_s += o.m_s;
        return *this;
    }
    CString& operator+=(const char* o) {
        m_s += o;
        return *this;
    }
    CString& operator+=(char c) {
        m_s += c;
        return *this;
    }
    void Append(const char* s, size_t n) { m_s.append(s, n); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char* b) { return a.m_s == b; }
    friend CString operator+(CString a, const CString& b) { return a += b; }
    friend CString operator+(CString a, const char* b) { return a += b; }
    friend CString operator+(const char* a, const CString& b) { return CString(a) += b; }

private:
    std::string m_s;
};

// A CString made with printf-style formatting.
CString FormatText(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A whole number in decimal, as "%d" formats it, without reading a format: the list numbers every
// find and counts them, once a row.
CString DecimalText(int value);

// Whether a single byte is one of the six whitespace characters of the trim operations.
inline bool IsTrimSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
