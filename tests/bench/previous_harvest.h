// The harvest as it was before pages were read as a browser shows them, kept to be measured beside
// today's in the same run: the charset taken from the Content-Type or from between "<head>" and
// "<title>", the page brought into code page 936, and every "@" grown over a fixed alphabet of 65
// characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/cstring.h"

// The page's text in code page 936 as the fetcher made it from the body and its Content-Type.
CString PreviousDecode(std::string_view body, std::string_view contentType);

// The addresses of a page of code page 936, each once, in the order of their "@".
std::vector<std::string> PreviousAddresses(const CString& page);
