// Downloading one page over HTTP(S) into a text string of code page 936.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/cstring.h"

// Bounds and cancellation of one fetch. The defaults are what every fetch of a run uses.
struct FetchOptions {
    // When set (and true), transfers in flight end at once and give what arrived so far.
    const std::atomic<bool>* abort = nullptr;
    // An extra file of trusted certificates for HTTPS; empty for the system's own store only.
    std::string caFile;
    long connectTimeoutSeconds = 15;
    long lowSpeedLimitBytes = 10;     // a transfer slower than this many bytes per second ...
    long lowSpeedTimeSeconds = 30;    // ... for this long is abandoned
    long totalTimeoutSeconds = 120;
    long maxRedirects = 10;
    size_t maxBodyBytes = 16u << 20;  // the rest of a longer body is dropped
};

// The body of the page at `url` in code page 936, or the empty text when nothing usable arrived.
CString FetchPage(CString url, CString verb, const void* optionalData, uint32_t optionalLength,
                  const char* extraHeaders, uint16_t port,
                  const FetchOptions& options = FetchOptions());
