// Pages generated for benchmarks and large tests: deterministic for a given seed.
#pragma once

#include <cstddef>
#include <string>

// An HTML page of about `bytes` bytes in code page 936: a title, tags, Chinese and Latin text,
// and `addresses` distinct e-mail addresses spread through the body.
std::string GenerateGbkPage(size_t bytes, int addresses, unsigned seed = 1);
