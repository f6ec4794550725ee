// A fake search engine on 127.0.0.1 for tests, benchmarks and scripts.
//
// It is reached as an HTTP proxy (http_proxy / https_proxy pointing at it), so the URLs keep the
// real host names and nothing can leave the machine. An https:// URL arrives as a CONNECT; the
// engine then speaks TLS itself, with a certificate it makes at start for the engines' hosts and
// *.example.com, which a client trusts through CaFile(). It answers, in both request profiles:
//   Baidu   www.baidu.com/s?wd=Q&pn=P...        results P+1 .. P+k, each a numbered
//                                                 div.c-container with its link; a GBK page, or
//                                                 UTF-8 when asked with ie=utf-8
//   Google  www.google.com.hk/search?q=Q...&start=S  results S+1 ..: <h3 class="r"> links over
//                                                 http, <a href><h3> links over https
//   Bing    cn.bing.com/search?q=Q&first=F       li.b_algo results F ..; every even one is a
//                                                 bing.com/ck/a click link carrying its address
//   360     www.so.com/s?q=Q&pn=N                li.res-list results, the address in data-mdurl
//   Sogou   www.sogou.com/web?query=Q&page=N     .vrwrap results linking to /link?url=, which
//                                                 the engine answers with a redirection (or with a
//                                                 page that forwards the browser)
//   the linked pages (see LinksOf)               odd numbers in UTF-8, even ones in GBK, each
//                                                 with a title and one address
// and 404 for anything else. Every results page carries one address whose local part is wrapped
// in <em> tags, which join it as a browser shows it; every linked page also carries a form
// field's hint that looks like an address and must not be found. So a harvested page gives
// exactly one row, with ExpectedAddress(url).
//
// Requests can be held (to catch workers in the middle of a fetch) or slowed down, tunnels slowed
// down before they open, and every request is recorded as the absolute URL it asked for, with its
// headers, the time it arrived and the connection it came on. A request in HTTP/1.1 is answered in
// HTTP/1.1 and its connection (or the tunnel of a CONNECT) kept open for the next request, as a
// browser-like client expects; one in HTTP/1.0 is answered and the connection closed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TestCertificate;
struct SslContext;

struct FakeEngineOptions {
    int baiduResultsPerPage = 10;
    int googleResultsPerPage = 10;
    int bingResultsPerPage = 10;
    int so360ResultsPerPage = 10;
    int sogouResultsPerPage = 10;
    // Forwarding links are answered with a page that forwards the browser (a meta refresh and a
    // location.replace script) instead of an HTTP redirection.
    bool forwardingPages = false;
    size_t resultsPagePadding = 0;  // filler bytes added to every results page
    size_t linkedPagePadding = 0;   // filler bytes added to every linked page
    // Connections open at the same time, each answered on a thread of its own; more wait in the
    // listen queue. Kept-open connections count too.
    int serverThreads = 4096;
};

// One request as the engine received it.
struct FakeRequest {
    std::string url;  // absolute
    std::string method;
    std::string version;                                       // "HTTP/1.0", "HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case, in order
    std::chrono::steady_clock::time_point arrived;
    uint64_t connection = 0;  // the same number for requests on one connection, from 1

    // The value of the first header of that name (lower case), or "" when it is missing.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

struct FakeResponse {
    FakeResponse() = default;
    FakeResponse(int statusCode, std::string type, std::string content, std::string lines = {})
        : status(statusCode),
          contentType(std::move(type)),
          body(std::move(content)),
          headers(std::move(lines)) {}

    int status = 200;
    std::string contentType;  // no Content-Type header when empty
    std::string body;
    std::string headers;  // further header lines, each ending in CR LF
};

class FakeEngine {
public:
    explicit FakeEngine(FakeEngineOptions options = FakeEngineOptions());
    ~FakeEngine();
    FakeEngine(const FakeEngine&) = delete;
    FakeEngine& operator=(const FakeEngine&) = delete;

    // Listens on 127.0.0.1 at `port`, or at a free port for 0. False when it cannot listen.
    bool Start(uint16_t port = 0);
    // Wakes every held or delayed request, closes every connection and joins every thread.
    void Stop();
    uint16_t Port() const { return m_port; }
    std::string ProxyUrl() const;
    // A PEM file with the certificate the engine answers https:// requests with; it lives as
    // long as the engine.
    const std::string& CaFile() const;

    // Every later request waits this long before it is answered.
    void SetDelay(std::chrono::milliseconds delay);
    // Every later CONNECT waits this long before its tunnel is open, as over a long way to the
    // engine: a client's new connection takes that much longer before its first request.
    void SetTunnelDelay(std::chrono::milliseconds delay);
    // Requests whose URL matches wait (after being recorded) until Release() or Stop(); Release()
    // ends holding altogether.
    void Hold(std::function<bool(const std::string& url)> matches);
    void Release();
    // Answers of the test's own, asked first; nothing means the built-in page.
    void SetOverride(std::function<std::optional<FakeResponse>(const std::string& url)> page);
    // Called with every request URL as it arrives, on the server's threads.
    void SetRequestListener(std::function<void(const std::string& url)> listener);

    std::vector<std::string> Requests() const;        // in order of arrival
    std::vector<FakeRequest> RequestRecords() const;  // the same, whole
    size_t RequestCount() const;
    // Waits until at least `count` requests have arrived; false when the timeout passed first.
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;
    void ClearRequests();

    // What the engine answers for a URL, without recording it.
    FakeResponse PageFor(const std::string& url) const;
    // The result links of a results-page URL, in page order; empty for any other URL.
    std::vector<std::string> LinksOf(const std::string& url) const;
    // The one address a harvest finds on the page at `url` ("<em>" removed from results pages);
    // for a forwarding link, on the page it leads to.
    static std::string ExpectedAddress(const std::string& url);
    // The title a harvest gives that page, in UTF-8 (ASCII letters lower-cased).
    static std::string ExpectedTitle(const std::string& url);
    // Where a forwarding link of an engine leads (asked for next, when the client follows it);
    // empty for any other URL.
    static std::string ForwardingTarget(const std::string& url);

private:
    class Server;
    class Channel;
    void Serve(int fd, uint64_t connection);
    // Answers one request; false when the connection is to be closed afterwards.
    bool Answer(Channel& channel, const FakeRequest& request);
    bool WaitForTurn(const FakeRequest& request);
    // Waits out the tunnel delay; false when the engine is stopping.
    bool WaitToOpenTunnel();

    const FakeEngineOptions m_options;
    uint16_t m_port = 0;
    std::unique_ptr<TestCertificate> m_certificate;
    std::unique_ptr<SslContext> m_tls;
    std::unique_ptr<Server> m_server;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    std::chrono::milliseconds m_delay{0};
    std::chrono::milliseconds m_tunnelDelay{0};
    std::function<bool(const std::string&)> m_hold;
    std::function<std::optional<FakeResponse>(const std::string&)> m_override;
    std::function<void(const std::string&)> m_listener;
    std::vector<FakeRequest> m_requests;
};
