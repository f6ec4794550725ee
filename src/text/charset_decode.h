// Reading the bytes of a page in the charset it was decided to be in, as UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Whether iconv reads the charset of that name (any name or alias iconv takes).
bool CanDecodeCharset(const std::string& name);

// `bytes` of the charset `name` in UTF-8, each malformed or incomplete sequence as U+FFFD; the
// empty text when iconv does not know the charset.
std::string DecodeCharsetToUtf8(std::string_view bytes, const std::string& name);

// A run of ASCII in a text decoded to UTF-8: from byte `at` of the UTF-8 text on (up to the next
// run), the byte at `at + k` was the byte at `from + k` of the text decoded.
struct AsciiRun {
    uint32_t at = 0;
    uint32_t from = 0;
};

// Appends GB18030 bytes (GBK and GB2312 being its subsets) to `out` in UTF-8, each malformed
// sequence as U+FFFD. `runs`, when given, receives the ASCII runs, so that an ASCII character of
// the UTF-8 text leads back to its place in `bytes`.
void AppendGb18030AsUtf8(std::string_view bytes, std::string& out,
                         std::vector<AsciiRun>* runs = nullptr);

// Appends one Unicode scalar value in UTF-8 (U+FFFD for a surrogate or a value past U+10FFFF).
void AppendUtf8(char32_t cp, std::string& out);
