// Downloading one page over HTTP(S) into a text string of code page 936.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/body_budget.h"
#include "engine/fetch_failure.h"
#include "engine/page_charset.h"
#include "platform/file_system.h"
#include "text/cstring.h"

class CertificateStore;
class NetworkShare;

// The agent a browser-profile request names unless a setting says otherwise: Chrome on a
// Windows desktop.
inline constexpr const char* kDefaultUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/124.0.0.0 Safari/537.36";

// Bounds, presentation and cancellation of one fetch. The defaults are what every fetch of a run
// uses; they keep a server that stalls, trickles or never stops sending from holding a worker for
// long or filling its memory.
struct FetchOptions {
    // When set (and true), transfers in flight end at once and give what arrived so far.
    const std::atomic<bool>* abort = nullptr;
    // How a request presents itself: false asks as the engines' older pages were asked
    // (HTTP/1.0, an old agent, "Accept: */*", nothing else); true as a desktop browser of today
    // (HTTP/1.1 or HTTP/2, `userAgent`, browser-like Accept and Accept-Language, compression).
    bool browser = false;
    std::string userAgent;  // empty: kDefaultUserAgent
    // A file of certificates trusted for HTTPS beside the system's (file system's encoding);
    // empty for the system's alone.
    std::string caFile;
    // The system's certificates and those of `caFile` as one PEM text, made once for a run
    // (CombinedCaBundle); when set, `caFile` is not read again.
    std::shared_ptr<const std::string> caBundle;
    // The same text in a scratch file for the run, handed over in its place: libcurl keeps the
    // certificates it read from a file for the handle's life, while a text in memory is decoded
    // again for every new connection, which with many workers costs a browser run most of its
    // time (the TLS library's decoders take shared locks).
    std::shared_ptr<const ScratchFile> caBundleFile;
    // The run's trusted certificates read once (the system's, and `caFile`'s when given), put
    // into every connection of a browser-profile run in place of any file; null: the files serve.
    std::shared_ptr<const CertificateStore> certificates;
    // The proxy every request goes through ("host:port", "http://host:port", "socks5://..."); empty
    // for the environment's http_proxy and https_proxy, which libcurl reads itself. no_proxy
    // applies either way.
    std::string proxy;
    // Resolved names and TLS sessions shared between the workers of a run; null: none.
    std::shared_ptr<NetworkShare> share;
    // The bound on the bodies all workers hold at once; null: no bound but the cap of each.
    std::shared_ptr<BodyBudget> budget;
    long connectTimeoutSeconds = 15;
    long lowSpeedLimitBytes = 10;   // a transfer slower than this many bytes per second ...
    long lowSpeedTimeSeconds = 30;  // ... for this long is abandoned
    long totalTimeoutSeconds = 120;
    long maxRedirects = 10;
    size_t maxBodyBytes = 16u << 20;  // decoded bytes; the rest of a longer body is dropped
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

// A page as it arrived, with what its readers and the run's counts need beside the text.
struct FetchedResultsPage {
    long status = 0;  // HTTP status of the final response; 0 when none arrived
    // After every redirection, without a default port; the URL asked for when nothing arrived.
    std::string finalUrl;
    std::string body;  // the bytes as the server sent them, whatever the status, up to the cap
    PageCharsetDecision decidedCharset;  // how the body is read, as a browser decides it
    PageCharset charset = PageCharset::kUndetermined;  // the class of that charset
    CString text;  // exactly what FetchPage gives for the same request
    FetchFailure failure = FetchFailure::kNone;  // why nothing usable (or not all) arrived
    NetworkFault network = NetworkFault::kNone;  // a failure that says the network is out of reach
    bool cut = false;    // the body was cut at the size cap or by the memory budget
    size_t bytes = 0;    // body bytes received, after decompression
    long redirects = 0;  // HTTP redirections followed
    std::chrono::milliseconds elapsed{0};
    BodyLease lease;  // the budget the body holds until the page is dropped
};

// Fetches a results page with the request FetchPage makes for it ("GET", no data, no extra
// headers, kResultsPagePort), and keeps what the fetch learned about the page.
FetchedResultsPage FetchResultsPage(const CString& url,
                                    const FetchOptions& options = FetchOptions());
