// Downloading one page over HTTP(S) into a text string of code page 936.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/page_charset.h"
#include "text/cstring.h"

// Bounds and cancellation of one fetch. The defaults are what every fetch of a run uses; they
// keep a server that stalls, trickles or never stops sending from holding a worker for long or
// filling its memory.
struct FetchOptions {
    // When set (and true), transfers in flight end at once and give what arrived so far.
    const std::atomic<bool>* abort = nullptr;
    // A file of certificates to trust for HTTPS in place of libcurl's usual bundle; empty for the
    // usual one. Only tests set it, for servers with certificates of their own making.
    std::string caFile;
    // The proxy every request goes through ("host:port", "http://host:port", "socks5://..."); empty
    // for the environment's http_proxy and https_proxy, which libcurl reads itself. no_proxy
    // applies either way.
    std::string proxy;
    long connectTimeoutSeconds = 15;
    long lowSpeedLimitBytes = 10;   // a transfer slower than this many bytes per second ...
    long lowSpeedTimeSeconds = 30;  // ... for this long is abandoned
    long totalTimeoutSeconds = 120;
    long maxRedirects = 10;
    size_t maxBodyBytes = 16u << 20;  // the rest of a longer body is dropped
};

// The body of the page at `url` in code page 936, or the empty text when nothing usable arrived:
// no connection, a status other than 2xx, an empty body, a scheme other than http and https, or
// a refused option. A transfer cut short after part of a 2xx body arrived gives that part.
//
// `verb`, `optionalData`, `optionalLength` and `extraHeaders` (lines separated by CR LF) make the
// request; `port` serves links without a port of their own, except "https://" ones (443).
// Safe to call from many threads at once: every call has its own handle and state.
CString FetchPage(CString url, CString verb, const void* optionalData, uint32_t optionalLength,
                  const char* extraHeaders, uint16_t port,
                  const FetchOptions& options = FetchOptions());

// Results pages are asked for on this port unless their URL names one (or says "https://").
constexpr uint16_t kResultsPagePort = 80;

// A results page as it arrived, with what its readers need beside the text.
struct FetchedResultsPage {
    long status = 0;  // HTTP status of the final response; 0 when none arrived
    // After every redirection, without a default port; the URL asked for when nothing arrived.
    std::string finalUrl;
    std::string body;  // the bytes as the server sent them, whatever the status, up to the cap
    PageCharset charset = PageCharset::kUndetermined;  // from the header, else the head section
    CString text;  // exactly what FetchPage gives for the same request
};

// Fetches a results page with the request FetchPage makes for it ("GET", no data, no extra
// headers, kResultsPagePort), and keeps what the fetch learned about the page.
FetchedResultsPage FetchResultsPage(const CString& url,
                                    const FetchOptions& options = FetchOptions());
