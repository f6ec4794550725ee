// Re-encoding between code page 936 (GBK) and UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "text/cstring.h"

constexpr int kCodePageAnsi = 0;  // the program's ANSI code page: 936
constexpr int kCodePageGbk = 936;
constexpr int kCodePageUtf8 = 65001;

// The text converted from one code page to another (0 and 936 mean GBK, 65001 UTF-8). Each
// malformed or unconvertible character becomes one "?"; an unknown code page gives the empty
// text, and so does a text that holds nothing before its first NUL.
CString ConvertCodePage(const CString& text, int sourceCodePage, int targetCodePage);

// Appends one Unicode character in code page 936, or "?" when code page 936 lacks it.
void AppendAsGbk(char32_t cp, std::string& out);

// What ConvertCodePage(text, kCodePageUtf8, kCodePageGbk) gives, made in the text's own storage:
// code page 936 never takes more bytes than UTF-8 for the same characters, so a page as large as
// the fetcher takes is converted without a second copy of it.
void ConvertUtf8ToGbkInPlace(CString& text);

// The text with each byte or pair that code page 936 does not define, and a lead byte at its
// end, replaced by one "?", as the conversions above replace them; every other character is kept
// byte for byte. What comes out converts to UTF-8 character for character, and the second byte
// of each of its double-byte characters is 0x40 or above: no control character, quote or comma
// hides in one.
std::string WellFormedGbk(std::string_view text);

// Whether the bytes are well-formed UTF-8 throughout.
bool IsValidUtf8(std::string_view bytes);

// A UTF-8 text (a literal of the source code, a file name, a widget's text) in code page 936.
CString Gbk(std::string_view utf8);
// What Gbk gives, appended to `out`.
void AppendGbk(std::string_view utf8, std::string& out);

// A code-page-936 text in UTF-8, for the screen, the console and the file system.
std::string Utf8(const CString& text);

// The bytes as UTF-8: each malformed sequence becomes one "?", as in ConvertCodePage.
std::string WellFormedUtf8(std::string_view bytes);

// Appends one Unicode character in UTF-8.
void AppendAsUtf8(char32_t cp, std::string& out);

// The largest length <= limit that cuts a UTF-8 text between characters.
size_t Utf8CutAtBoundary(std::string_view utf8, size_t limit);

// Like Gbk, but fails (returns false) when a character has no code-page-936 form, so that a file
// name is never changed into another one.
bool GbkExact(std::string_view utf8, CString* out);
