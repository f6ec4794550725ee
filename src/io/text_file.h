// Reading a whole text file into code page 936, whatever the encoding it was saved in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/cstring.h"

// The bytes of a text file as a code-page-936 text:
// - UTF-16LE after its mark FF FE, UTF-16BE after FE FF, and either without a mark when
//   Utf16WithoutMark tells it; up to the first NUL code unit, a half code unit at the end
//   dropped;
// - UTF-8 after its mark EF BB BF, or without a mark when LooksLikeUtf8 says so (a file saved on
//   Linux);
// - anything else byte for byte.
// Characters that code page 936 lacks become "?"; the text ends at its first NUL. The text is
// made in the storage of `bytes` where it can be, so that a file is not held twice.
CString DecodeTextFileBytes(std::string bytes);

// Whether bytes without a mark are UTF-16 by their NUL bytes, which such text has in alternate
// positions (the high byte of every ASCII character and line end): big-endian (true) when they
// stand at even offsets, little-endian at odd ones. Nothing when the NUL bytes (a zero-filled end
// aside) are too few, or too mixed, to tell. Only the first 64 KiB are looked at.
std::optional<bool> Utf16WithoutMark(std::string_view bytes);

// The whole content of the file at a code-page-936 path, decoded as above; the empty text when
// the file cannot be opened or read.
CString ReadTextFile(CString path);

// The same, telling why a file could not be read: `reason` is left empty when it was read, and
// set as ReadWholeFile sets it otherwise (kOutOfMemory also when decoding ran out of memory).
CString ReadTextFile(const CString& path, std::string* reason);
