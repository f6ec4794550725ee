// A keyword file's text as a list of keywords. The import and the restore of a progress file both
// read keyword files through here, so both count keywords alike. Keywords are UTF-8.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "text/cstring.h"
#include "text/packed_text_list.h"

// Every line of the UTF-8 text that is not empty, in order. A line ends at CR LF or at a lone LF
// (files written on Linux); a lone CR is part of its keyword, and nothing is trimmed. The keywords
// are laid out in the text's own storage, so a list costs the text's bytes and four more a
// keyword. Throws std::bad_alloc when the memory runs out, std::length_error for a text over
// 4 GiB.
PackedTextList SplitKeywords(std::string utf8);

// The keywords of the file at a code-page-936 path; none when it cannot be read, and then
// `failure` (when given) names the file and why (kOutOfMemory when the list would not fit).
PackedTextList LoadKeywordFile(const CString& path, FileReadFailure* failure = nullptr);

// A list of the words given (UTF-8), the empty ones left out.
PackedTextList KeywordListOf(const std::vector<std::string>& words);
