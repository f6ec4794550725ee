#include "engine/fetch_page.h"

#include <curl/curl.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/curl_easy.h"
#include "engine/page_charset.h"
#include "engine/received_body.h"
#include "engine/response_head.h"
#include "engine/url_parts.h"

namespace {

constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.1; Trident/4.0)";

// Everything one transfer's callbacks touch; it lives on the stack of the call.
struct Transfer {
    Transfer(const FetchOptions& options, bool keepSentBytes)
        : body(options.maxBodyBytes),
          maxBytes(options.maxBodyBytes),
          keepSent(keepSentBytes),
          abort(options.abort) {}
    ReceivedBody body;  // the text, for a page read as text only
    std::string sent;   // the bytes as sent, whatever the status, when keepSent
    size_t maxBytes;
    bool keepSent;
    ResponseHead head;
    const std::atomic<bool>* abort;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    // Taking fewer bytes than offered ends the transfer: a body past the cap is not read, and
    // neither is the body of a failed request unless the bytes as sent are wanted.
    Transfer* transfer = static_cast<Transfer*>(user);
    const size_t offered = size * count;
    if (transfer->keepSent) {
        const size_t room =
            transfer->maxBytes - std::min(transfer->maxBytes, transfer->sent.size());
        const size_t taken = std::min(offered, room);
        transfer->sent.append(data, taken);
        return taken;
    }
    if (!transfer->head.succeeded()) return 0;
    return transfer->body.Append(data, offered);
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->head.OnHeaderLine(std::string_view(data, size * count));
    return size * count;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const std::atomic<bool>* abort = static_cast<Transfer*>(user)->abort;
    return abort && abort->load(std::memory_order_relaxed) ? 1 : 0;
}

// An HTTP method is a token: letters, digits and a few marks, never a blank or a line end.
bool IsToken(std::string_view text) {
    if (text.empty()) return false;
    for (unsigned char c : text) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                  std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) !=
                      std::string_view::npos;
        if (!ok) return false;
    }
    return true;
}

// Only http and https are spoken, redirections included, with the bounds of the options.
bool SetTransfer(CurlEasy& easy, const FetchTarget& target, const FetchOptions& options,
                 Transfer& transfer) {
    const std::string url = target.Url();
    bool ok = easy.Set(CURLOPT_URL, url.c_str()) && easy.Set(CURLOPT_PROTOCOLS_STR, "http,https") &&
              easy.Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https") &&
              easy.Set(CURLOPT_DEFAULT_PROTOCOL, "http") &&
              easy.Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0)) &&
              easy.Set(CURLOPT_USERAGENT, kUserAgent) && easy.AddHeader("Accept: */*") &&
              easy.Set(CURLOPT_FOLLOWLOCATION, 1L) &&
              easy.Set(CURLOPT_MAXREDIRS, options.maxRedirects) &&
              easy.Set(CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds) &&
              easy.Set(CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedLimitBytes) &&
              easy.Set(CURLOPT_LOW_SPEED_TIME, options.lowSpeedTimeSeconds) &&
              easy.Set(CURLOPT_TIMEOUT, options.totalTimeoutSeconds) &&
              easy.Set(CURLOPT_WRITEFUNCTION, OnBody) && easy.Set(CURLOPT_WRITEDATA, &transfer) &&
              easy.Set(CURLOPT_HEADERFUNCTION, OnHeader) && easy.Set(CURLOPT_HEADERDATA, &transfer);
    if (ok && options.abort)
        ok = easy.Set(CURLOPT_XFERINFOFUNCTION, OnProgress) &&
             easy.Set(CURLOPT_XFERINFODATA, &transfer) && easy.Set(CURLOPT_NOPROGRESS, 0L);
    if (ok && !options.caFile.empty()) ok = easy.Set(CURLOPT_CAINFO, options.caFile.c_str());
    if (ok && !options.proxy.empty()) ok = easy.Set(CURLOPT_PROXY, options.proxy.c_str());
    return ok;
}

// The caller's header lines, separated by CR LF. A line with a control character is dropped: it
// could smuggle a second header or request into the stream.
bool AddExtraHeaders(CurlEasy& easy, std::string_view rest) {
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        bool clean = !line.empty();
        for (unsigned char c : line) clean = clean && (c >= 0x20 || c == '\t') && c != 0x7F;
        if (clean && !easy.AddHeader(std::string(line))) return false;
    }
    return true;
}

// The method with its body, and the caller's header lines. No verb means GET.
bool SetRequest(CurlEasy& easy, const CString& verb, const void* data, uint32_t length,
                const char* extraHeaders) {
    const std::string method = verb.IsEmpty() ? "GET" : verb.str();
    if (!IsToken(method)) return false;
    const bool hasBody = data != nullptr && length > 0;
    bool ok = true;
    if (hasBody || method == "POST") {
        ok = easy.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hasBody ? length : 0)) &&
             easy.Set(CURLOPT_POSTFIELDS, hasBody ? data : "");
        if (ok && method != "POST") ok = easy.Set(CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "GET") {
        ok = easy.Set(CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        ok = easy.Set(CURLOPT_NOBODY, 1L);
    } else {
        ok = easy.Set(CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    return ok && (!extraHeaders || AddExtraHeaders(easy, extraHeaders));
}

// Makes the request and receives its answer into `transfer`. False when no request could be
// made: a URL that names no HTTP(S) page, a refused option, or an abort before it began.
bool Perform(const CString& url, const CString& verb, const void* optionalData,
             uint32_t optionalLength, const char* extraHeaders, uint16_t port,
             const FetchOptions& options, Transfer& transfer, long* status, std::string* finalUrl) {
    std::optional<FetchTarget> target = SplitFetchUrl(url, port);
    if (!target) return false;
    if (options.abort && options.abort->load()) return false;
    CurlEasy easy;
    if (!easy) return false;
    if (!SetTransfer(easy, *target, options, transfer) ||
        !SetRequest(easy, verb, optionalData, optionalLength, extraHeaders))
        return false;
    // A transfer that ends early (reset, time-out, cap, abort) keeps what arrived; only the
    // final status decides whether that counts.
    curl_easy_perform(easy.get());
    if (curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, status) != CURLE_OK) *status = 0;
    const char* effective = nullptr;
    if (finalUrl && curl_easy_getinfo(easy.get(), CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
        effective)
        *finalUrl = effective;
    return true;
}

bool IsSuccess(long status) {
    return status >= 200 && status <= 299;
}

}  // namespace

CString FetchPage(CString url, CString verb, const void* optionalData, uint32_t optionalLength,
                  const char* extraHeaders, uint16_t port, const FetchOptions& options) {
    Transfer transfer(options, false);
    long status = 0;
    if (!Perform(url, verb, optionalData, optionalLength, extraHeaders, port, options, transfer,
                 &status, nullptr) ||
        !IsSuccess(status))
        return CString();
    PageCharset charset = CharsetFromContentType(transfer.head.contentType());
    return DecodePage(transfer.body.TakeText(), charset);
}

FetchedResultsPage FetchResultsPage(const CString& url, const FetchOptions& options) {
    FetchedResultsPage page;
    page.finalUrl = url.str();
    Transfer transfer(options, true);
    if (!Perform(url, "GET", nullptr, 0, nullptr, kResultsPagePort, options, transfer, &page.status,
                 &page.finalUrl))
        return page;
    page.finalUrl = WithoutDefaultPort(std::move(page.finalUrl));
    page.body = std::move(transfer.sent);
    CString text(KeepBeforeNulPerBlock(page.body));
    page.charset = CharsetFromContentType(transfer.head.contentType());
    if (page.charset == PageCharset::kUndetermined) page.charset = CharsetFromHeadSection(text);
    // Only a page that arrived whole or in part with a 2xx status has a text, as with FetchPage.
    if (IsSuccess(page.status)) page.text = DecodePage(std::move(text), page.charset);
    return page;
}
