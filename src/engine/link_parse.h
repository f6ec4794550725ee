// Picking the result links out of a results page of each engine.
#pragma once

#include "text/cstring.h"
#include "text/string_array.h"

// Links of the results numbered base + 1 to base + count of a Baidu page, in number order: for
// each number, the first href after the first marker id="N" on the page. The markers are all
// found in one pass, however many numbers are asked for.
int ParseBaiduLinks(CString page, CStringArray& links, int base, int count);

// Links of every result heading of a Google page, in page order.
int ParseGoogleLinks(CString page, CStringArray& links);
