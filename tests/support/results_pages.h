// Results pages for tests and benchmarks, and the plain reading of a Baidu page that the
// one-pass extractor must agree with.
#pragma once

#include <cstddef>
#include <string>

#include "text/cstring.h"
#include "text/string_array.h"

// The Baidu links found the plain way: for each result number, one search for its marker from the
// top of the page, then the first href after it. It takes the page as ParseBaiduLinks does.
int ParseBaiduLinksStraightforward(CString page, CStringArray& links, int base, int count);

// A Baidu-like results page in code page 936 of about `bytes` bytes with the results numbered
// 1 to `results` spread evenly over it. Result N links to BaiduResultLink(N).
std::string MakeBaiduResultsPage(int results, size_t bytes);
std::string BaiduResultLink(int n);
