// One HTTP(S) transfer on a libcurl handle: the request as a profile makes it, the bounds of the
// options, and what arrived. FetchPage, FetchResultsPage and each worker's PageFetcher are built
// on it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/body_budget.h"
#include "engine/curl_easy.h"
#include "engine/fetch_failure.h"
#include "engine/fetch_page.h"
#include "engine/received_body.h"
#include "engine/response_head.h"

// The request as the caller of FetchPage gives it.
struct TransferRequest {
    CString url;
    CString verb = "GET";
    const void* data = nullptr;
    uint32_t length = 0;
    const char* extraHeaders = nullptr;
    uint16_t port = kResultsPagePort;
};

// What arrives during one transfer; the callbacks write into it.
class Transfer {
public:
    // `keepAnyStatus`: the bytes are kept as sent whatever the status (a results page, read for
    // its verdict); otherwise only a 2xx body is read, as text with NUL bytes dropped per block.
    Transfer(const FetchOptions& options, bool keepAnyStatus);

    // Takes a piece of the body; fewer bytes than offered end the transfer.
    size_t OnBody(const char* data, size_t size);
    bool Aborted() const;

    ResponseHead head;
    std::string sent;   // the bytes as sent, with keepAnyStatus
    ReceivedBody text;  // the text of a 2xx body, without keepAnyStatus
    BodyLease lease;    // the budget the body holds
    bool cut = false;   // the body was cut at the size cap or by the budget

private:
    size_t Room(size_t have, size_t offered);

    const FetchOptions& m_options;
    bool m_keepAnyStatus;
};

// How a transfer ended.
struct TransferEnd {
    bool made = false;  // false: no request could be made (a URL that names no HTTP(S) page, a
                        // refused option, an abort before it began)
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string finalUrl;  // after every redirection; empty when nothing arrived
    long redirects = 0;
    FetchFailure failure = FetchFailure::kNone;
    std::chrono::milliseconds elapsed{0};
};

// The kind of a transfer's end. `status` is the final HTTP status (0 when none arrived); `cut`
// says the body was cut on purpose (at the size cap or the memory budget), which is no failure.
FetchFailure ClassifyTransfer(CURLcode code, long status, bool cut, bool aborted);
// Whether a transfer's end says the network is out of reach.
NetworkFault NetworkFaultOf(CURLcode code);

// Sets every option of the request on a fresh (or freshly reset) handle, in the options' profile.
bool PrepareTransfer(CurlEasy& easy, const TransferRequest& request, const FetchOptions& options,
                     Transfer& transfer);

// Performs the prepared transfer and tells how it ended.
TransferEnd RunTransfer(CurlEasy& easy, Transfer& transfer);

// Prepares and runs a request on the handle; `beforeRun`, when given, sets what else the request
// needs (cookies). A request that cannot be prepared ends unmade.
TransferEnd PerformRequest(CurlEasy& easy, const TransferRequest& request,
                           const FetchOptions& options, Transfer& transfer,
                           const std::function<bool(CurlEasy&)>& beforeRun = {});

// A results page from a transfer made with keepAnyStatus; the transfer's body moves into it.
FetchedResultsPage TakeResultsPage(const CString& url, const TransferEnd& end, Transfer& transfer);
