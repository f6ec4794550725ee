// Helpers for writing code-page-936 texts in tests.
#pragma once

#include <string>

#include "text/code_page.h"
#include "text/cstring.h"

// Bytes written as a string of hexadecimal pairs, spaces ignored: Hex("D6 D0").
std::string Hex(const char* pairs);
