// A keyword file's text as a list of keywords. The import and the restore of a progress file both
// read keyword files through here, so both count keywords alike.
#pragma once

#include "platform/file_system.h"
#include "text/cstring.h"
#include "text/string_array.h"

// Empties the list, then appends every line that is not empty, in order. A line ends at CR LF or
// at a lone LF (files written on Linux); a lone CR is part of its keyword, and nothing is trimmed.
// Returns the number of keywords.
int SplitKeywords(CStringArray& list, const CString& text);

// The keywords of the file at a code-page-936 path; none when it cannot be read, and then
// `failure` (when given) names the file and why.
CStringArray LoadKeywordFile(const CString& path, FileReadFailure* failure = nullptr);
