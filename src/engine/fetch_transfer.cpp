#include "engine/fetch_transfer.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/ca_bundle.h"
#include "engine/certificate_store.h"
#include "engine/network_share.h"
#include "engine/url_parts.h"

namespace {

using Clock = std::chrono::steady_clock;

// The client the engines' older pages were asked by, to the byte.
constexpr char kClassicAgent[] = "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.1; Trident/4.0)";
constexpr char kBrowserAccept[] =
    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,"
    "*/*;q=0.8";
constexpr char kBrowserLanguage[] = "Accept-Language: zh-CN,zh;q=0.9,en;q=0.8";

size_t OnBodyCallback(char* data, size_t size, size_t count, void* user) {
    return static_cast<Transfer*>(user)->OnBody(data, size * count);
}

size_t OnHeaderCallback(char* data, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->head.OnHeaderLine(std::string_view(data, size * count));
    return size * count;
}

int OnProgressCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->Aborted() ? 1 : 0;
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
bool SetBounds(CurlEasy& easy, const FetchTarget& target, const FetchOptions& options,
               Transfer& transfer) {
    const std::string url = target.Url();
    bool ok = easy.Set(CURLOPT_URL, url.c_str()) && easy.Set(CURLOPT_PROTOCOLS_STR, "http,https") &&
              easy.Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https") &&
              easy.Set(CURLOPT_DEFAULT_PROTOCOL, "http") && easy.Set(CURLOPT_FOLLOWLOCATION, 1L) &&
              easy.Set(CURLOPT_MAXREDIRS, options.maxRedirects) &&
              easy.Set(CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds) &&
              easy.Set(CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedLimitBytes) &&
              easy.Set(CURLOPT_LOW_SPEED_TIME, options.lowSpeedTimeSeconds) &&
              easy.Set(CURLOPT_TIMEOUT, options.totalTimeoutSeconds) &&
              easy.Set(CURLOPT_WRITEFUNCTION, OnBodyCallback) &&
              easy.Set(CURLOPT_WRITEDATA, &transfer) &&
              easy.Set(CURLOPT_HEADERFUNCTION, OnHeaderCallback) &&
              easy.Set(CURLOPT_HEADERDATA, &transfer);
    if (ok && options.abort)
        ok = easy.Set(CURLOPT_XFERINFOFUNCTION, OnProgressCallback) &&
             easy.Set(CURLOPT_XFERINFODATA, &transfer) && easy.Set(CURLOPT_NOPROGRESS, 0L);
    return ok;
}

// The classic client: HTTP/1.0, its agent, "Accept: */*" and nothing else.
bool SetClassicPresentation(CurlEasy& easy) {
    return easy.Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0)) &&
           easy.Set(CURLOPT_USERAGENT, kClassicAgent) && easy.AddHeader("Accept: */*");
}

// A desktop browser of today: HTTP/2 where the server agrees on it over TLS, else HTTP/1.1, its
// headers, and every compression libcurl was built with (the size cap counts decoded bytes).
bool SetBrowserPresentation(CurlEasy& easy, const FetchOptions& options) {
    const std::string& agent = options.userAgent.empty() ? kDefaultUserAgent : options.userAgent;
    return easy.Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS)) &&
           easy.Set(CURLOPT_USERAGENT, agent.c_str()) && easy.AddHeader(kBrowserAccept) &&
           easy.AddHeader(kBrowserLanguage) && easy.Set(CURLOPT_ACCEPT_ENCODING, "");
}

// Extra certificates beside the system's: a bundle made for the run, or one made now from the
// options' file. A file that cannot be read trusts nothing extra, and its pages fail.
bool HasSystemCaBundle() {
    static const bool has = !SystemCaBundlePath().empty();
    return has;
}

CURLcode InstallCertificates(CURL*, void* sslContext, void* store) {
    static_cast<const CertificateStore*>(store)->InstallInto(sslContext);
    return CURLE_OK;
}

bool SetTrust(CurlEasy& easy, const FetchOptions& options) {
    // Nothing for libcurl to read: the run's store is put into each new connection.
    if (options.certificates)
        return easy.Set(CURLOPT_CAINFO, static_cast<const char*>(nullptr)) &&
               easy.Set(CURLOPT_CAPATH, static_cast<const char*>(nullptr)) &&
               easy.Set(CURLOPT_SSL_CTX_FUNCTION, &InstallCertificates) &&
               easy.Set(CURLOPT_SSL_CTX_DATA,
                        const_cast<void*>(static_cast<const void*>(options.certificates.get())));
    // libcurl keeps the certificates of a bundle file for the handle's life only when no
    // certificate folder is named beside it; the system's folder holds the same certificates as
    // its bundle. A browser-profile worker thus reads them once, not for every new connection.
    const auto bundleAlone = [&easy] {
        return easy.Set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    };
    if (options.caBundleFile)
        return easy.Set(CURLOPT_CAINFO, options.caBundleFile->path().c_str()) && bundleAlone();
    if (options.browser && options.caFile.empty() && !options.caBundle && HasSystemCaBundle())
        return bundleAlone();
    std::shared_ptr<const std::string> bundle = options.caBundle;
    if (!bundle && !options.caFile.empty()) {
        std::optional<std::string> made =
            CombinedCaBundle(SystemCaBundlePath(), options.caFile, nullptr);
        if (!made) return easy.Set(CURLOPT_CAINFO, options.caFile.c_str());
        bundle = std::make_shared<const std::string>(std::move(*made));
    }
    if (!bundle) return true;
    curl_blob blob{const_cast<char*>(bundle->data()), bundle->size(), CURL_BLOB_COPY};
    return easy.Set(CURLOPT_CAINFO_BLOB, &blob);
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
bool SetMethod(CurlEasy& easy, const TransferRequest& request) {
    const std::string method = request.verb.IsEmpty() ? "GET" : request.verb.str();
    if (!IsToken(method)) return false;
    const bool hasBody = request.data != nullptr && request.length > 0;
    bool ok = true;
    if (hasBody || method == "POST") {
        ok = easy.Set(CURLOPT_POSTFIELDSIZE_LARGE,
                      static_cast<curl_off_t>(hasBody ? request.length : 0)) &&
             easy.Set(CURLOPT_POSTFIELDS, hasBody ? request.data : "");
        if (ok && method != "POST") ok = easy.Set(CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "GET") {
        ok = easy.Set(CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        ok = easy.Set(CURLOPT_NOBODY, 1L);
    } else {
        ok = easy.Set(CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    return ok && (!request.extraHeaders || AddExtraHeaders(easy, request.extraHeaders));
}

}  // namespace

Transfer::Transfer(const FetchOptions& options, bool keepAnyStatus)
    : text(options.maxBodyBytes),
      lease(options.budget),
      m_options(options),
      m_keepAnyStatus(keepAnyStatus) {}

bool Transfer::Aborted() const {
    return m_options.abort && m_options.abort->load(std::memory_order_relaxed);
}

size_t Transfer::Room(size_t have, size_t offered) {
    const size_t capRoom = m_options.maxBodyBytes - std::min(m_options.maxBodyBytes, have);
    const size_t granted = lease.Take(std::min(offered, capRoom));
    if (granted < offered) cut = true;
    return granted;
}

size_t Transfer::OnBody(const char* data, size_t size) {
    // Taking fewer bytes than offered ends the transfer: a body past the cap or the budget is not
    // read, and neither is the body of a failed request unless the bytes as sent are wanted.
    if (m_keepAnyStatus) {
        const size_t taken = Room(sent.size(), size);
        sent.append(data, taken);
        return taken;
    }
    if (!head.succeeded()) return 0;
    const size_t taken = Room(text.received(), size);
    return text.Append(data, taken);
}

bool PrepareTransfer(CurlEasy& easy, const TransferRequest& request, const FetchOptions& options,
                     Transfer& transfer) {
    const std::optional<FetchTarget> target = SplitFetchUrl(request.url, request.port);
    if (!target || !easy) return false;
    const bool presented =
        options.browser ? SetBrowserPresentation(easy, options) : SetClassicPresentation(easy);
    bool ok = presented && SetBounds(easy, *target, options, transfer) && SetTrust(easy, options) &&
              SetMethod(easy, request);
    if (ok && options.share && options.share->get())
        ok = easy.Set(CURLOPT_SHARE, options.share->get());
    if (ok && !options.proxy.empty()) ok = easy.Set(CURLOPT_PROXY, options.proxy.c_str());
    return ok;
}

TransferEnd RunTransfer(CurlEasy& easy, Transfer& transfer) {
    TransferEnd end;
    if (transfer.Aborted()) {
        end.failure = FetchFailure::kAborted;
        return end;
    }
    end.made = true;
    const Clock::time_point start = Clock::now();
    // A transfer that ends early (reset, time-out, cap, abort) keeps what arrived; only the
    // final status decides whether that counts.
    end.code = curl_easy_perform(easy.get());
    end.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    if (curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &end.status) != CURLE_OK)
        end.status = 0;
    const char* effective = nullptr;
    if (curl_easy_getinfo(easy.get(), CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        end.finalUrl = effective;
    if (curl_easy_getinfo(easy.get(), CURLINFO_REDIRECT_COUNT, &end.redirects) != CURLE_OK)
        end.redirects = 0;
    end.failure =
        ClassifyTransfer(end.code, end.status, transfer.cut, end.code == CURLE_ABORTED_BY_CALLBACK);
    return end;
}

TransferEnd PerformRequest(CurlEasy& easy, const TransferRequest& request,
                           const FetchOptions& options, Transfer& transfer,
                           const std::function<bool(CurlEasy&)>& beforeRun) {
    if (!PrepareTransfer(easy, request, options, transfer) || (beforeRun && !beforeRun(easy))) {
        TransferEnd end;
        end.failure = transfer.Aborted() ? FetchFailure::kAborted : FetchFailure::kConnect;
        return end;
    }
    return RunTransfer(easy, transfer);
}
