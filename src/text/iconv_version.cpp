/*
 * Names the iconv implementation and its version, chosen when the program is compiled.
 */
#include "text/iconv_version.h"

#include <iconv.h>

#if defined(__GLIBC__) && !defined(_LIBICONV_VERSION)
#include <gnu/libc-version.h>
#endif

std::string IconvVersionText() {
#if defined(_LIBICONV_VERSION)
    // The major version is in the high byte and the minor in the low byte: 0x0111 gives "1.17".
    return "GNU libiconv " + std::to_string(_LIBICONV_VERSION >> 8) + "." +
           std::to_string(_LIBICONV_VERSION & 0xFF);
#elif defined(__GLIBC__)
    return std::string("GNU libc iconv ") + gnu_get_libc_version();
#else
    return "iconv (version unknown)";
#endif
}
