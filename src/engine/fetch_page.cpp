/*
 * Builds the two fetches on top of the transfer helpers. FetchPage reads a body only after a 2xx
 * status and decodes it by the charset decided from its bytes and Content-Type. FetchResultsPage
 * keeps the bytes whatever the status, and TakeResultsPage turns the transfer's end and buffers
 * into a FetchedResultsPage.
 */
#include "engine/fetch_page.h"

#include "engine/fetch_transfer.h"
#include "engine/page_charset.h"
#include "engine/url_parts.h"

CString FetchPage(CString url, CString verb, const void* optionalData, uint32_t optionalLength,
                  const char* extraHeaders, uint16_t port, const FetchOptions& options) {
    // false means the transfer refuses the body of a failed status, which ends the transfer early.
    Transfer transfer(options, false);
    CurlEasy easy;
    const TransferEnd end = PerformRequest(
        easy, {url, verb, optionalData, optionalLength, extraHeaders, port}, options, transfer);
    // No request made, or a status outside 2xx, gives the empty text even when bytes arrived.
    if (!end.made || end.status < 200 || end.status > 299) return CString();
    CString text = transfer.text.TakeText();
    const PageCharsetDecision charset = DecideCharset(text.view(), transfer.head.contentType());
    return DecodePage(std::move(text), charset);
}

FetchedResultsPage FetchResultsPage(const CString& url, const FetchOptions& options) {
    CurlEasy easy;
    Transfer transfer(options, true);
    return TakeResultsPage(url, PerformRequest(easy, {url}, options, transfer), transfer);
}

FetchedResultsPage TakeResultsPage(const CString& url, const TransferEnd& end, Transfer& transfer) {
    FetchedResultsPage page;
    // Without a request or an effective URL, the URL asked for stands as the final one.
    page.finalUrl =
        end.made && !end.finalUrl.empty() ? WithoutDefaultPort(end.finalUrl) : url.str();
    page.status = end.status;
    page.failure = end.failure;
    // The network fault is read only from a transfer that was made; otherwise it stays kNone.
    if (end.made) page.network = NetworkFaultOf(end.code);
    page.cut = transfer.cut;
    page.redirects = end.redirects;
    page.elapsed = end.elapsed;
    page.bytes = transfer.sent.size();
    // A fetch that never ran returns only its counts and failure, with no body, lease or charset.
    if (!end.made) return page;
    page.body = std::move(transfer.sent);
    page.lease = std::move(transfer.lease);
    CString text(KeepBeforeNulPerBlock(page.body));
    page.decidedCharset = DecideCharset(text.view(), transfer.head.contentType());
    page.charset = page.decidedCharset.Class();
    // Only a page that arrived whole or in part with a 2xx status has a text, as with FetchPage.
    if (page.status >= 200 && page.status <= 299)
        page.text = DecodePage(std::move(text), page.decidedCharset);
    return page;
}
