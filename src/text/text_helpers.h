// Splitting a text at a delimiter and extracting the text between markers.
#pragma once

#include "text/cstring.h"
#include "text/string_array.h"

// Empties the list, then appends every non-empty segment between delimiters; returns the count.
int SplitText(CStringArray& list, const CString& text, const CString& delimiter);

// The lower-cased text between the first `start` marker, the `middle` marker after it (when not
// empty) and the next `end` marker; the empty text when a marker is missing. Markers are lower
// case.
CString ExtractBetween(const CString& text, const CString& start, const CString& middle,
                       const CString& end);
