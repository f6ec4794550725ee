// The versions of the libraries the program runs with, as a bug report needs them.
#pragma once

#include <string>

// "libcurl 7.88.1 (OpenSSL/3.0.15, zlib/1.2.13, ...)": the library actually loaded, with the
// TLS and compression libraries it was built with.
std::string CurlVersionText();
