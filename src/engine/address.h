// Growing an e-mail address outwards from one "@".
#pragma once

#include "text/cstring.h"

// The address around the "@" at byte position `at`, or the empty text when none surrounds it.
CString ExpandAddress(const CString& text, int at);
