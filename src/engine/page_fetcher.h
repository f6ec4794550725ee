// The fetching of one worker: the run's requests as its profile makes them.
//
// In the browser profile a worker keeps one libcurl handle for its life, so its connections are
// kept open and reused; names and TLS sessions are shared with the other workers, results pages
// carry their engine's cookies of this run, and a linked page that only forwards the browser is
// followed. In the classic profile every page is asked for on a new handle and connection, as the
// engines' older pages were.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/cookie_jar.h"
#include "engine/curl_easy.h"
#include "engine/engine_table.h"
#include "engine/fetch_page.h"
#include "engine/request_log.h"

// What the requests of one run share; made at Start, held by every worker of the run.
struct RequestContext {
    RequestProfile profile = kDefaultRequestProfile;
    FetchOptions fetch;  // bounds and presentation, with the shared pieces of the run
    std::array<CookieJar, kEngineCount + 1> cookies;  // by engine kind; 0 unused
    std::shared_ptr<RequestLog> log;                  // null: no log
};

// A forwarding page followed on the way to a linked page.
struct ForwardingHop {
    std::string url;
    long status = 0;
    size_t bytes = 0;
    std::chrono::milliseconds elapsed{0};
};

// A linked page as it arrived.
struct FetchedLinkedPage {
    // The bytes of the page at the end of any forwarding, as FetchPage reads them before
    // decoding, and how they are read; empty when nothing usable arrived.
    std::string body;
    PageCharsetDecision charset;
    std::string url;  // the address of the last request, where forwarding led
    // Where the page was read: past every redirection and forwarding page; empty when nothing
    // usable arrived.
    std::string finalUrl;
    long status = 0;
    FetchFailure failure = FetchFailure::kNone;
    size_t bytes = 0;
    std::chrono::milliseconds lastElapsed{0};  // of the last request
    std::chrono::milliseconds elapsed{0};      // of every request, forwarding pages included
    std::vector<ForwardingHop> forwarded;      // in the order they were followed
    BodyLease lease;
};

class PageFetcher {
public:
    explicit PageFetcher(std::shared_ptr<RequestContext> context);
    PageFetcher(const PageFetcher&) = delete;
    PageFetcher& operator=(const PageFetcher&) = delete;

    // `beforeSend`, when given, is called once the connection is ready and just before each
    // request of the page goes out; returning false ends the transfer (aborted).
    FetchedResultsPage FetchResults(const CString& url, int engine,
                                    std::function<bool()> beforeSend = {});
    FetchedLinkedPage FetchLinked(const CString& url);

    const RequestContext& Context() const { return *m_context; }

private:
    bool Browser() const { return m_context->profile == RequestProfile::kBrowser; }
    // The handle for the next request: the worker's own, made ready for it, or a new one.
    CurlEasy& Handle();
    FetchedLinkedPage FetchOnce(const CString& url, long redirectsLeft, std::string* contentType,
                                std::string* finalUrl, long* redirects);

    std::shared_ptr<RequestContext> m_context;
    std::unique_ptr<CurlEasy> m_easy;
};
