/*
 * Turns text of hexadecimal pairs into raw bytes for writing code-page-936 samples.
 */
#include "support/gbk_literals.h"

#include <cctype>
#include <cstdlib>

// Bytes are emitted per pair of digits, so a trailing lone digit is dropped.
std::string Hex(const char* pairs) {
    std::string out;
    std::string digits;
    for (const char* p = pairs; *p; ++p) {
        if (std::isspace(static_cast<unsigned char>(*p))) continue;
        digits += *p;
        if (digits.size() == 2) {
            out += static_cast<char>(std::strtol(digits.c_str(), nullptr, 16));
            digits.clear();
        }
    }
    return out;
}
