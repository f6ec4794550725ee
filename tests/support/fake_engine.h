// A fake search engine on 127.0.0.1 for tests, benchmarks and scripts.
//
// It is reached as an HTTP proxy (http_proxy / https_proxy pointing at it), so the URLs keep the
// real host names and nothing can leave the machine. It answers:
//   http://www.baidu.com/s?wd=Q&pn=P&rn=100        a GBK results page with the results P+1 ..
//                                                    P+k, each an id="N" marker and a link
//   http://www.google.com.hk/search?q=Q&...&start=S a UTF-8 results page with <h3 class="r">
//                                                    links for the results S+1 .. S+k
//   the linked pages (see LinksOf)                  odd numbers in UTF-8, even ones in GBK, each
//                                                    with a title and one address
// and 404 for anything else. Every results page carries one address whose local part is wrapped
// in <em> tags; every linked page also carries such a wrapped address, which must not be found
// there. So a harvested page gives exactly one row, with ExpectedAddress(url).
//
// Requests can be held (to catch workers in the middle of a fetch) or slowed down, and every
// request is recorded as the absolute URL it asked for.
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
#include <vector>

struct FakeEngineOptions {
    int baiduResultsPerPage = 10;
    int googleResultsPerPage = 10;
    size_t resultsPagePadding = 0;  // filler bytes added to every results page
    size_t linkedPagePadding = 0;   // filler bytes added to every linked page
    int serverThreads = 128;        // connections answered at the same time
};

struct FakeResponse {
    int status = 200;
    std::string contentType;  // no Content-Type header when empty
    std::string body;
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

    // Every later request waits this long before it is answered.
    void SetDelay(std::chrono::milliseconds delay);
    // Requests whose URL matches wait (after being recorded) until Release() or Stop(); Release()
    // ends holding altogether.
    void Hold(std::function<bool(const std::string& url)> matches);
    void Release();
    // Answers of the test's own, asked first; nothing means the built-in page.
    void SetOverride(std::function<std::optional<FakeResponse>(const std::string& url)> page);
    // Called with every request URL as it arrives, on the server's threads.
    void SetRequestListener(std::function<void(const std::string& url)> listener);

    std::vector<std::string> Requests() const;  // in order of arrival
    size_t RequestCount() const;
    // Waits until at least `count` requests have arrived; false when the timeout passed first.
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;
    void ClearRequests();

    // What the engine answers for a URL, without recording it.
    FakeResponse PageFor(const std::string& url) const;
    // The result links of a results-page URL, in page order; empty for any other URL.
    std::vector<std::string> LinksOf(const std::string& url) const;
    // The one address a harvest finds on the page at `url` ("<em>" removed from results pages).
    static std::string ExpectedAddress(const std::string& url);

private:
    class Server;
    void Serve(int fd);
    bool WaitForTurn(const std::string& url);

    const FakeEngineOptions m_options;
    uint16_t m_port = 0;
    std::unique_ptr<Server> m_server;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    std::chrono::milliseconds m_delay{0};
    std::function<bool(const std::string&)> m_hold;
    std::function<std::optional<FakeResponse>(const std::string&)> m_override;
    std::function<void(const std::string&)> m_listener;
    std::vector<std::string> m_requests;
};
