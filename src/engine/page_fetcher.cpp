#include "engine/page_fetcher.h"

#include <utility>

#include "engine/fetch_transfer.h"
#include "engine/forwarding_page.h"
#include "engine/url_parts.h"

namespace {

bool IsSuccess(long status) {
    return status >= 200 && status <= 299;
}

// The jar's cookies go with the request: the handle comes fresh or reset, so it holds no others.
// libcurl's cookie engine is switched on for it, without a file to read or write.
bool GiveCookies(CurlEasy& easy, const std::vector<std::string>& lines) {
    if (!easy.Set(CURLOPT_COOKIEFILE, "")) return false;
    for (const std::string& line : lines)
        if (!easy.Set(CURLOPT_COOKIELIST, line.c_str())) return false;
    return true;
}

int BeforeSendCallback(void* user, char*, char*, int, int) {
    const auto* beforeSend = static_cast<const std::function<bool()>*>(user);
    return (*beforeSend)() ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

// The hook goes in just before each request is sent on its ready connection.
bool SetBeforeSend(CurlEasy& easy, const std::function<bool()>& beforeSend) {
    if (!beforeSend) return true;
    return easy.Set(CURLOPT_PREREQFUNCTION, BeforeSendCallback) &&
           easy.Set(CURLOPT_PREREQDATA, const_cast<std::function<bool()>*>(&beforeSend));
}

std::vector<std::string> KeptCookies(CurlEasy& easy) {
    std::vector<std::string> lines;
    curl_slist* list = nullptr;
    if (curl_easy_getinfo(easy.get(), CURLINFO_COOKIELIST, &list) != CURLE_OK) return lines;
    for (const curl_slist* item = list; item; item = item->next) lines.emplace_back(item->data);
    curl_slist_free_all(list);
    return lines;
}

}  // namespace

PageFetcher::PageFetcher(std::shared_ptr<RequestContext> context) : m_context(std::move(context)) {}

CurlEasy& PageFetcher::Handle() {
    if (Browser() && m_easy && *m_easy) {
        // Reset drops the last request's cookies too: only the jar's go with a results page.
        m_easy->Reset();
        if (*m_easy) return *m_easy;
    }
    m_easy = std::make_unique<CurlEasy>();
    return *m_easy;
}

FetchedResultsPage PageFetcher::FetchResults(const CString& url, int engine,
                                             std::function<bool()> beforeSend) {
    const FetchOptions& options = m_context->fetch;
    CurlEasy& easy = Handle();
    Transfer transfer(options, true);
    if (!Browser() || !FindEngine(engine))
        return TakeResultsPage(url,
                               PerformRequest(easy, {url}, options, transfer,
                                              [&beforeSend](CurlEasy& handle) {
                                                  return SetBeforeSend(handle, beforeSend);
                                              }),
                               transfer);
    CookieJar& jar = m_context->cookies[static_cast<size_t>(engine)];
    const std::vector<std::string> given = jar.Lines();
    const TransferEnd end = PerformRequest(easy, {url}, options, transfer, [&](CurlEasy& handle) {
        return GiveCookies(handle, given) && SetBeforeSend(handle, beforeSend);
    });
    if (end.made) jar.Update(given, KeptCookies(easy));
    return TakeResultsPage(url, end, transfer);
}

// One request of a linked page. A 2xx body is kept as it arrived (decompressed, NUL bytes
// dropped as FetchPage drops them), with its Content-Type for the charset decision.
FetchedLinkedPage PageFetcher::FetchOnce(const CString& url, long redirectsLeft,
                                         std::string* contentType, std::string* finalUrl,
                                         long* redirects) {
    FetchOptions options = m_context->fetch;
    options.maxRedirects = redirectsLeft;
    CurlEasy& easy = Handle();
    Transfer transfer(options, false);
    const TransferEnd end = PerformRequest(easy, {url}, options, transfer);
    FetchedLinkedPage page;
    page.url = url.str();
    page.status = end.status;
    page.failure = end.failure;
    page.elapsed = end.elapsed;
    page.lastElapsed = end.elapsed;
    page.bytes = transfer.text.received();
    *redirects = end.redirects;
    if (end.made && IsSuccess(end.status)) {
        // Moved, not copied: a page at the cap would otherwise be held twice for a moment.
        page.body = std::move(transfer.text.TakeText().str());
        *contentType = transfer.head.contentType();
        *finalUrl = WithoutDefaultPort(end.finalUrl);
        page.lease = std::move(transfer.lease);
    }
    return page;
}

FetchedLinkedPage PageFetcher::FetchLinked(const CString& link) {
    std::vector<ForwardingHop> forwarded;
    std::chrono::milliseconds elapsed{0};
    long redirectsLeft = m_context->fetch.maxRedirects;
    CString url = link;
    for (;;) {
        std::string contentType;
        std::string finalUrl;
        long redirects = 0;
        FetchedLinkedPage page = FetchOnce(url, redirectsLeft, &contentType, &finalUrl, &redirects);
        elapsed += page.elapsed;
        redirectsLeft -= redirects;
        page.charset = DecideCharset(page.body, contentType);
        std::optional<std::string> target;
        if (Browser() && page.failure == FetchFailure::kNone &&
            page.body.size() < kMaxForwardingPageBytes)
            target = ForwardingTarget(page.body, page.charset.Class(), finalUrl);
        if (!target) {
            page.finalUrl = std::move(finalUrl);
            page.forwarded = std::move(forwarded);
            page.elapsed = elapsed;
            return page;
        }
        // The forwarding page is a hop like a redirection: it counts toward the same bound and
        // is not harvested itself.
        if (redirectsLeft <= 0) {
            FetchedLinkedPage tooMany;
            tooMany.url = page.url;
            tooMany.lastElapsed = page.lastElapsed;
            tooMany.status = page.status;
            tooMany.failure = FetchFailure::kHttpStatus;
            tooMany.forwarded = std::move(forwarded);
            tooMany.elapsed = elapsed;
            return tooMany;
        }
        forwarded.push_back({url.str(), page.status, page.bytes, page.elapsed});
        --redirectsLeft;
        url = CString(std::move(*target));
    }
}
