// A private-profile (INI) file, read and written one key at a time.
//
// The format is that of the classic private-profile functions: "[section]" lines and
// "key=value" lines in code page 936, sections and keys matched without regard to ASCII letter
// case, spaces around a value and one pair of quotes enclosing it ignored on reading, comment lines
// starting with ";". Writing changes one line and keeps every other line byte for byte; a missing
// section or file is created. A value that reading would alter (spaces at its ends, enclosing
// quotes) is written inside double quotes, so every value comes back exactly as it was written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/cstring.h"

// The stored value of a key, or nothing when the section or the key is missing. Pure, for any
// text: the first matching key of any matching section counts.
std::optional<std::string> FindProfileValue(std::string_view ini, std::string_view section,
                                            std::string_view key);

// What a read with a buffer of `bufferSize` bytes (its terminating NUL included) gives: the
// stored value or the default, cut to at most bufferSize - 1 bytes at a character boundary and
// at its first NUL.
CString ProfileValueFromText(std::string_view ini, std::string_view section, std::string_view key,
                             const CString& defaultValue, int bufferSize);

// The text with the key's line set to the value (added to the section, or with a new section at
// the end). Section, key and value must not hold a line break.
std::string SetProfileValue(std::string_view ini, std::string_view section, std::string_view key,
                            std::string_view value);

// Reads one key of a file given by its file-system path; a missing or unreadable file counts as
// one without the key.
CString ReadProfileValue(const CString& section, const CString& key, const CString& defaultValue,
                         int bufferSize, const std::string& fsPath);

// Writes one key into a file given by its file-system path, replacing the file atomically (a file
// that already holds the line as it would be written is left alone). False when the value could
// not be stored: a line break in a name or the value, a file that exists but cannot be read (its
// other lines would be lost), or a failed write.
bool WriteProfileValue(const CString& section, const CString& key, const CString& value,
                       const std::string& fsPath);
