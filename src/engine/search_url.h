// Building search queries.
#pragma once

#include "text/cstring.h"

// Every byte of the text as "%" and two upper-case hexadecimal digits; with `toUtf8` the text is
// converted from code page 936 to UTF-8 first.
CString PercentEncode(const CString& text, bool toUtf8);
