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

// Appends GB18030 bytes (GBK and GB2312 being its subsets) to `out` in UTF-8, each malformed
// sequence as U+FFFD. `origins`, when given, receives for every byte appended the offset in
// `bytes` of the character it came from, so that a place in the UTF-8 text leads back to the page.
void AppendGb18030AsUtf8(std::string_view bytes, std::string& out,
                         std::vector<uint32_t>* origins = nullptr);

// Appends one Unicode scalar value in UTF-8 (U+FFFD for a surrogate or a value past U+10FFFF).
void AppendUtf8(char32_t cp, std::string& out);
