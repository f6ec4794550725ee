// A keyword file's text as a list of keywords. The import and the restore of a progress file both
// read keyword files through here, so both count keywords alike. Keywords are UTF-8.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "text/cstring.h"
#include "text/packed_text_list.h"

// The keywords of a file, and the lines left out of them.
struct KeywordFile {
    PackedTextList keywords;
    int emptyLines = 0;  // lines of nothing but spaces
    int repeats = 0;     // lines whose keyword came before: only the first is kept
    // The position in `keywords` of a keyword of the list as it was read before it was cleaned
    // (see CleanKeywords); -1 when that was not asked for or that list had no such keyword.
    int positionOfUncleaned = -1;
};

// The keywords of a UTF-8 text: every line, trimmed of spaces at both ends, that is not empty and
// did not come before, in order. A line ends at CR LF or at a lone LF (files written on Linux); a
// CR elsewhere is part of its line. The spaces trimmed are the ASCII space, TAB, CR, VT and FF and
// the full-width space. Repeats are found by their bytes, with a table of positions into the text;
// the keywords are laid out in the text's own storage, so a list costs the text's bytes and four
// more a keyword.
//
// Progress files written before lists were cleaned hold a position in the uncleaned list (every
// line that is not empty, untrimmed, repeats kept). Given such a position, `positionOfUncleaned`
// receives the position of the first keyword kept at or after that keyword's line (the size of
// the list when none is).
//
// Throws std::bad_alloc when the memory runs out, std::length_error for a text over 4 GiB.
KeywordFile CleanKeywords(std::string utf8, int uncleanedPosition = -1);

// The keywords of the file at a code-page-936 path, decoded to UTF-8 (see DecodeTextFileToUtf8)
// before they are cut; none when it cannot be read, and then `failure` (when given) names the file
// and why (kOutOfMemory when the list would not fit).
KeywordFile LoadKeywordFile(const CString& path, FileReadFailure* failure = nullptr,
                            int uncleanedPosition = -1);

// A list of the words given (UTF-8), the empty ones left out.
PackedTextList KeywordListOf(const std::vector<std::string>& words);
