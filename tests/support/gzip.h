// Compressing a body as a server sends it with "Content-Encoding: gzip".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

std::string Gzip(std::string_view bytes);

// `bytes` zero bytes, compressed: a small body that inflates to a large one.
std::string GzipOfZeros(size_t bytes);
