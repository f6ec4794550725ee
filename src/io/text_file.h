// Reading a whole text file as UTF-8, whatever the encoding it was saved in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The bytes of a text file as UTF-8:
// - UTF-16LE after its mark FF FE, UTF-16BE after FE FF, and either without a mark when
//   Utf16WithoutMark tells it; up to the first NUL code unit, every character kept (a surrogate
//   without its partner becomes "?"), a half code unit at the end dropped;
// - UTF-8 after its mark EF BB BF, or without a mark when LooksLikeUtf8 says so (a file saved on
//   Linux), as it is, each malformed sequence becoming "?";
// - anything else as code page 936 (ASCII stays as it is), each character it does not define
//   becoming "?".
// The text ends at its first NUL. UTF-8 and ASCII are kept in the storage of `bytes`, so that a
// file is not held twice. Throws std::bad_alloc when the memory runs out.
std::string DecodeTextFileToUtf8(std::string bytes);

// Whether bytes without a mark are UTF-16 by their NUL bytes, which such text has in alternate
// positions (the high byte of every ASCII character and line end): big-endian (true) when they
// stand at even offsets, little-endian at odd ones. Nothing when the NUL bytes (a zero-filled end
// aside) are too few, or too mixed, to tell. Only the first 64 KiB are looked at.
std::optional<bool> Utf16WithoutMark(std::string_view bytes);

// The whole content of the file at a path in the file system's encoding, decoded as above; the
// empty text when the file cannot be read, with `reason` set as ReadWholeFile sets it (kOutOfMemory
// also when decoding ran out of memory). `reason` is left empty when it was read.
std::string ReadTextFileUtf8(const std::string& fsPath, std::string* reason);
