// A keyword file's text as a list of keywords. The import and the restore of a progress file both
// read keyword files through here, so both count keywords alike.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "text/cstring.h"
#include "text/packed_text_list.h"

// Every line of the text that is not empty, in order. A line ends at CR LF or at a lone LF
// (files written on Linux); a lone CR is part of its keyword, and nothing is trimmed. An LF that
// is the second byte of a double-byte character ends nothing. The keywords are laid out in the
// text's own storage, so a list costs the text's bytes and four more a keyword. Throws
// std::bad_alloc when the memory runs out, std::length_error for a text over 4 GiB.
PackedTextList SplitKeywords(std::string text);

// The keywords of the file at a code-page-936 path; none when it cannot be read, and then
// `failure` (when given) names the file and why (kOutOfMemory when the list would not fit).
PackedTextList LoadKeywordFile(const CString& path, FileReadFailure* failure = nullptr);
