// The fake engine's server: a small HTTP/1.0 server on 127.0.0.1 that answers one request per
// connection, as the program's fetcher and `curl --http1.0` ask, with a large listen queue so that
// a burst of connections from 100 workers is never dropped. A CONNECT is answered by speaking TLS
// on the same connection and then answering the one request inside it.
#include "support/fake_engine.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <thread>

#include <openssl/ssl.h>

#include "support/loopback_server.h"
#include "support/test_certificate.h"

namespace {

constexpr int kListenBacklog = 1024;
constexpr size_t kMaxRequestHead = 64 * 1024;
constexpr int kSocketTimeoutSeconds = 10;
// Every host the engine answers for over https.
constexpr const char* kTlsNames =
    "DNS:www.baidu.com,DNS:www.google.com.hk,DNS:cn.bing.com,DNS:www.bing.com,DNS:www.so.com,"
    "DNS:www.sogou.com,DNS:*.example.com,DNS:localhost,IP:127.0.0.1";

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

bool IsConnect(const std::string& head) {
    return head.compare(0, 8, "CONNECT ") == 0;
}

// The absolute URL a request asked for: a proxy request names it whole, a direct one (and one
// inside a tunnel) through its Host header.
std::string RequestUrl(const std::string& head, const char* scheme) {
    const size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    const size_t sp1 = line.find(' ');
    const size_t sp2 = line.rfind(' ');
    if (sp1 == std::string::npos || sp2 <= sp1) return std::string();
    std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    if (StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://")) return target;
    std::string host;
    for (size_t pos = lineEnd; pos != std::string::npos && pos + 2 < head.size();) {
        const size_t next = head.find("\r\n", pos + 2);
        const std::string field = head.substr(pos + 2, next - pos - 2);
        if (StartsWithNoCase(field, "host:")) {
            host = field.substr(5);
            host.erase(0, host.find_first_not_of(" \t"));
        }
        pos = next;
    }
    return scheme + host + target;
}

void SetTimeouts(int fd) {
    timeval tv{};
    tv.tv_sec = kSocketTimeoutSeconds;
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

}  // namespace

struct SslContext {
    SSL_CTX* ctx = nullptr;
    ~SslContext() { SSL_CTX_free(ctx); }
};

// One connection, plain or, after StartTls, encrypted.
class FakeEngine::Channel {
public:
    explicit Channel(int fd) : m_fd(fd) {}
    ~Channel() {
        if (!m_ssl) return;
        SSL_shutdown(m_ssl);
        SSL_free(m_ssl);
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    bool StartTls(SSL_CTX* ctx) {
        m_ssl = SSL_new(ctx);
        return m_ssl && SSL_set_fd(m_ssl, m_fd) == 1 && SSL_accept(m_ssl) == 1;
    }

    // The request head, up to its blank line; empty when the peer sent none.
    std::string ReadHead() {
        std::string head;
        char buf[4096];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead) {
            const ssize_t n = Receive(buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return std::string();
            head.append(buf, static_cast<size_t>(n));
        }
        return head;
    }

    void Send(const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = Write(data.data() + sent, data.size() - sent);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

private:
    ssize_t Receive(char* buf, size_t size) {
        if (m_ssl) return SSL_read(m_ssl, buf, static_cast<int>(size));
        return recv(m_fd, buf, size, 0);
    }
    ssize_t Write(const char* data, size_t size) {
        if (m_ssl) return SSL_write(m_ssl, data, static_cast<int>(std::min<size_t>(size, 1 << 20)));
        return send(m_fd, data, size, MSG_NOSIGNAL);
    }

    int m_fd;
    SSL* m_ssl = nullptr;
};

// Accepts on one thread and answers on a fixed set of threads, so that held and slow requests
// keep their connections open as long as the test wants.
class FakeEngine::Server {
public:
    Server(FakeEngine& owner, int threads) : m_owner(owner), m_threadCount(threads) {}
    ~Server() { Stop(); }

    bool Listen(uint16_t port, uint16_t* bound) {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_listen < 0 || pipe2(m_wake, O_CLOEXEC) != 0) return false;
        int one = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        socklen_t len = sizeof addr;
        if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(m_listen, kListenBacklog) != 0 ||
            getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return false;
        *bound = ntohs(addr.sin_port);
        m_acceptor = std::thread([this] { AcceptLoop(); });
        for (int i = 0; i < m_threadCount; ++i) m_handlers.emplace_back([this] { HandlerLoop(); });
        return true;
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopped) return;
            m_stopped = true;
        }
        m_ready.notify_all();
        if (m_wake[1] >= 0) {
            const char byte = 0;
            (void)!write(m_wake[1], &byte, 1);
        }
        if (m_acceptor.joinable()) m_acceptor.join();
        for (std::thread& t : m_handlers) t.join();
        for (int fd : m_queue) close(fd);
        for (int fd : {m_listen, m_wake[0], m_wake[1]})
            if (fd >= 0) close(fd);
    }

private:
    void AcceptLoop() {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        for (;;) {
            if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
            if (fds[1].revents != 0) return;
            for (;;) {
                int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) break;
                std::lock_guard<std::mutex> lock(m_mutex);
                m_queue.push_back(fd);
                m_ready.notify_one();
            }
        }
    }

    void HandlerLoop() {
        for (;;) {
            int fd;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_ready.wait(lock, [this] { return m_stopped || !m_queue.empty(); });
                if (m_stopped) return;
                fd = m_queue.front();
                m_queue.pop_front();
            }
            m_owner.Serve(fd);
            close(fd);
        }
    }

    FakeEngine& m_owner;
    const int m_threadCount;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_acceptor;
    std::vector<std::thread> m_handlers;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<int> m_queue;
    bool m_stopped = false;
};

FakeEngine::FakeEngine(FakeEngineOptions options) : m_options(options) {}

FakeEngine::~FakeEngine() {
    Stop();
}

bool FakeEngine::Start(uint16_t port) {
    m_certificate = std::make_unique<TestCertificate>(kTlsNames);
    m_tls = std::make_unique<SslContext>();
    m_tls->ctx = SSL_CTX_new(TLS_server_method());
    if (!m_tls->ctx || SSL_CTX_use_certificate(m_tls->ctx, m_certificate->cert()) != 1 ||
        SSL_CTX_use_PrivateKey(m_tls->ctx, m_certificate->key()) != 1)
        return false;
    m_server = std::make_unique<Server>(*this, m_options.serverThreads);
    if (m_server->Listen(port, &m_port)) return true;
    m_server.reset();
    return false;
}

void FakeEngine::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_server) m_server->Stop();
}

std::string FakeEngine::ProxyUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

const std::string& FakeEngine::CaFile() const {
    static const std::string kNone;
    return m_certificate ? m_certificate->caFile() : kNone;
}

void FakeEngine::SetDelay(std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delay = delay;
}

void FakeEngine::Hold(std::function<bool(const std::string& url)> matches) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold = std::move(matches);
}

void FakeEngine::Release() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = nullptr;
    }
    m_changed.notify_all();
}

void FakeEngine::SetOverride(
    std::function<std::optional<FakeResponse>(const std::string& url)> page) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_override = std::move(page);
}

void FakeEngine::SetRequestListener(std::function<void(const std::string& url)> listener) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listener = std::move(listener);
}

std::vector<std::string> FakeEngine::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

size_t FakeEngine::RequestCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

bool FakeEngine::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

void FakeEngine::ClearRequests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

// Records the request, then keeps it waiting while it is held and for the delay. False when the
// engine is stopping and the request gets no answer.
bool FakeEngine::WaitForTurn(const std::string& url) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_requests.push_back(url);
    if (m_listener) m_listener(url);
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_stopping || !m_hold || !m_hold(url); });
    if (m_delay.count() > 0) m_changed.wait_for(lock, m_delay, [&] { return m_stopping; });
    return !m_stopping;
}

void FakeEngine::Serve(int fd) {
    SetTimeouts(fd);
    Channel channel(fd);
    std::string head = channel.ReadHead();
    if (head.empty()) return;
    const char* scheme = "http://";
    if (IsConnect(head)) {
        channel.Send("HTTP/1.1 200 Connection established\r\n\r\n");
        if (!channel.StartTls(m_tls->ctx)) return;
        head = channel.ReadHead();
        if (head.empty()) return;
        scheme = "https://";
    }
    const std::string url = RequestUrl(head, scheme);
    if (!WaitForTurn(url)) return;
    Answer(channel, url);
}

void FakeEngine::Answer(Channel& channel, const std::string& url) {
    std::function<std::optional<FakeResponse>(const std::string&)> custom;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        custom = m_override;
    }
    std::optional<FakeResponse> page;
    if (custom) page = custom(url);
    if (!page) page = PageFor(url);

    std::string out =
        "HTTP/1.0 " + std::to_string(page->status) + " " + HttpReasonPhrase(page->status) + "\r\n";
    if (!page->contentType.empty()) out += "Content-Type: " + page->contentType + "\r\n";
    out += page->headers;
    out += "Content-Length: " + std::to_string(page->body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += page->body;
    channel.Send(out);
}
