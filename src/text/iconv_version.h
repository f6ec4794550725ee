// The version of the iconv the program converts code pages with.
#pragma once

#include <string>

// "GNU libc iconv 2.36", or "GNU libiconv 1.17" where that library stands in for the C library's.
std::string IconvVersionText();
