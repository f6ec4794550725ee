// The fake engine's server: a small HTTP server on 127.0.0.1 that answers each connection on a
// thread of its own, with a large listen queue so that a burst of connections from 100 workers is
// never dropped. An HTTP/1.0 request is answered and its connection closed, as the program's
// classic profile and `curl --http1.0` ask; an HTTP/1.1 one keeps its connection for the next. A
// CONNECT is answered by speaking TLS on the same connection and then answering the requests
// inside it.
#include "support/fake_engine.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <list>
#include <thread>
#include <utility>

#include <openssl/ssl.h>

#include "support/loopback_server.h"
#include "support/test_certificate.h"

namespace {

// kMaxRequestHead caps how much ReadHead buffers while it looks for the blank line.
// kSocketTimeoutSeconds bounds each blocked read or write, so a silent client releases its thread
// after 10 s.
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

// Unlike StartsWithNoCase, this check is case-sensitive and needs the space after the method name.
bool IsConnect(const std::string& head) {
    return head.compare(0, 8, "CONNECT ") == 0;
}

// The request line and headers of a request head.
FakeRequest ParseHead(const std::string& head, const char* scheme) {
    FakeRequest request;
    request.arrived = std::chrono::steady_clock::now();
    // For a head with no CRLF, lineEnd is npos. substr then takes the whole head as the request
    // line, and the header loop does not run.
    const size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    const size_t sp1 = line.find(' ');
    const size_t sp2 = line.rfind(' ');
    // A request line with fewer than two spaces yields a request with only its arrival time set;
    // method, version and url stay empty.
    if (sp1 == std::string::npos || sp2 <= sp1) return request;
    request.method = line.substr(0, sp1);
    request.version = line.substr(sp2 + 1);
    std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    // Each pass takes the text between this CRLF and the next one. The final empty field has no
    // colon and is skipped. Names are lowercased and values lose only their leading spaces and
    // tabs. Repeated headers are all kept.
    for (size_t pos = lineEnd; pos != std::string::npos && pos + 2 < head.size();) {
        const size_t next = head.find("\r\n", pos + 2);
        const std::string field = head.substr(pos + 2, next - pos - 2);
        const size_t colon = field.find(':');
        if (colon != std::string::npos) {
            std::string name = field.substr(0, colon);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string value = field.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            request.headers.emplace_back(std::move(name), std::move(value));
        }
        pos = next;
    }
    // A proxy request names the URL whole, a direct one (and one inside a tunnel) through Host.
    if (StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://"))
        request.url = target;
    else
        request.url = scheme + request.Header("host") + target;
    return request;
}

// Whether the connection stays open after the answer: HTTP/1.1 unless the client says close.
bool KeepsAlive(const FakeRequest& request) {
    std::string connection = request.Header("connection");
    for (char& c : connection) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // HTTP/1.0 always closes, even with "Connection: keep-alive". HTTP/1.1 with "Connection:
    // Close" also closes, since the value is lowercased first.
    return request.version == "HTTP/1.1" && connection.find("close") == std::string::npos;
}

void SetTimeouts(int fd) {
    timeval tv{};
    tv.tv_sec = kSocketTimeoutSeconds;
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    // An answer goes out in several writes (TLS records, the head before the body); held back
    // until the client acknowledges the first, each would wait out the client's delayed
    // acknowledgement on a kept connection, 40 ms a page.
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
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
    // Only the TLS session is shut down and freed here. The descriptor is closed by the server's
    // connection thread after Serve returns.
    ~Channel() {
        if (!m_ssl) return;
        SSL_shutdown(m_ssl);
        SSL_free(m_ssl);
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    bool StartTls(SSL_CTX* ctx) {
        m_ssl = SSL_new(ctx);
        // SSL_accept runs the whole handshake on the blocking socket and is bounded by the socket
        // timeouts. On any failure the session, if allocated, is still freed by the destructor.
        return m_ssl && SSL_set_fd(m_ssl, m_fd) == 1 && SSL_accept(m_ssl) == 1;
    }

    // The next request head, up to its blank line; empty when the peer sent none. Bytes after it
    // stay for the next call.
    std::string ReadHead() {
        char buf[4096];
        size_t end;
        // Reading stops at a blank line, or once 64 KiB are buffered. End of stream or an error
        // discards any partial head. At the cap, everything buffered is returned as the head even
        // without a blank line.
        while ((end = m_pending.find("\r\n\r\n")) == std::string::npos &&
               m_pending.size() < kMaxRequestHead) {
            const ssize_t n = Receive(buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return std::string();
            m_pending.append(buf, static_cast<size_t>(n));
        }
        if (end == std::string::npos) return std::exchange(m_pending, std::string());
        // Bytes after the blank line, such as a pipelined request, stay in m_pending for the next
        // call.
        std::string head = m_pending.substr(0, end + 4);
        m_pending.erase(0, end + 4);
        return head;
    }

    bool Send(const std::string& data) {
        size_t sent = 0;
        // Writes are repeated until every byte is out, with interrupted writes retried. A zero or
        // failing write ends the loop with false.
        while (sent < data.size()) {
            const ssize_t n = Write(data.data() + sent, data.size() - sent);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

private:
    ssize_t Receive(char* buf, size_t size) {
        if (m_ssl) return SSL_read(m_ssl, buf, static_cast<int>(size));
        return recv(m_fd, buf, size, 0);
    }
    ssize_t Write(const char* data, size_t size) {
        // SSL_write takes an int length, so each TLS write is capped at 1 MiB and Send loops over
        // the rest. MSG_NOSIGNAL makes a plain send to a closed peer fail with EPIPE instead of
        // raising SIGPIPE.
        if (m_ssl) return SSL_write(m_ssl, data, static_cast<int>(std::min<size_t>(size, 1 << 20)));
        return send(m_fd, data, size, MSG_NOSIGNAL);
    }

    int m_fd;
    SSL* m_ssl = nullptr;
    std::string m_pending;
};

// Accepts on one thread and answers each connection on a thread of its own, so that held, slow and
// kept-open connections never keep another from being answered.
class FakeEngine::Server {
public:
    Server(FakeEngine& owner, int maxConnections)
        : m_owner(owner), m_maxConnections(maxConnections) {}
    ~Server() { Stop(); }

    bool Listen(uint16_t port, uint16_t* bound) {
        // The listening socket is non-blocking, so accept4 after poll returns at once if the
        // pending connection has gone. The wake pipe is what lets Stop interrupt the poll.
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
        return true;
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopped) return;
            m_stopped = true;
            // Wakes every connection thread that waits for its next request.
            for (const auto& connection : m_connections) shutdown(connection->fd, SHUT_RDWR);
        }
        m_slotFree.notify_all();
        if (m_wake[1] >= 0) {
            const char byte = 0;
            (void)!write(m_wake[1], &byte, 1);
        }
        if (m_acceptor.joinable()) m_acceptor.join();
        std::list<std::unique_ptr<Connection>> connections;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Connections are swapped out so the joins happen without m_mutex, because each
            // connection thread takes m_mutex before it finishes.
            connections.swap(m_connections);
        }
        for (auto& connection : connections) connection->thread.join();
        for (int fd : {m_listen, m_wake[0], m_wake[1]})
            if (fd >= 0) close(fd);
    }

private:
    struct Connection {
        // A thread sets fd to -1 under m_mutex as it closes it, so Stop's shutdown loop never
        // touches a closed or reused descriptor.
        int fd = -1;
        std::thread thread;
        std::atomic<bool> done{false};
    };

    // Waits for room under the bound; false when the server stops meanwhile.
    bool WaitForSlot() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_slotFree.wait(lock, [this] {
            ReapFinished();
            return m_stopped || static_cast<int>(m_connections.size()) < m_maxConnections;
        });
        return !m_stopped;
    }

    void AcceptLoop() {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        for (;;) {
            if (!WaitForSlot()) return;
            if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
            // A readable wake pipe means Stop was called, so the loop ends without accepting.
            if (fds[1].revents != 0) return;
            const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopped) {
                close(fd);
                return;
            }
            auto connection = std::make_unique<Connection>();
            Connection* self = connection.get();
            self->fd = fd;
            // Connections are numbered from 1, so each recorded request carries the number of the
            // connection it came on.
            const uint64_t number = ++m_connectionCount;
            self->thread = std::thread([this, self, number] {
                m_owner.Serve(self->fd, number);
                {
                    std::lock_guard<std::mutex> done(m_mutex);
                    close(self->fd);
                    self->fd = -1;
                }
                // done is set only after the descriptor is closed. The notify lets WaitForSlot
                // reap this connection and admit the next.
                self->done = true;
                m_slotFree.notify_all();
            });
            m_connections.push_back(std::move(connection));
        }
    }

    // With m_mutex held.
    void ReapFinished() {
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if ((*it)->done) {
                (*it)->thread.join();
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
    }

    FakeEngine& m_owner;
    const int m_maxConnections;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::condition_variable m_slotFree;
    std::list<std::unique_ptr<Connection>> m_connections;
    uint64_t m_connectionCount = 0;
    bool m_stopped = false;
};

FakeEngine::FakeEngine(FakeEngineOptions options) : m_options(options) {}

FakeEngine::~FakeEngine() {
    Stop();
}

// Start creates a certificate valid for all of kTlsNames, a TLS context holding it, and a server
// bounded by serverThreads. It returns false if any step fails, and no server is kept in that
// case.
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

// m_stopping is set first so held requests and delays end. Otherwise the server's joins would wait
// on those threads.
void FakeEngine::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_server) m_server->Stop();
}

// The same port answers proxy requests, direct ones and CONNECT tunnels.
std::string FakeEngine::ProxyUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

// CaFile is empty before Start creates the certificate.
const std::string& FakeEngine::CaFile() const {
    static const std::string kNone;
    return m_certificate ? m_certificate->caFile() : kNone;
}

void FakeEngine::SetDelay(std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delay = delay;
}

void FakeEngine::SetTunnelDelay(std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tunnelDelay = delay;
}

// Matching requests wait in WaitForTurn. Hold does not notify, so waiters check a new predicate
// only on the next Release, request or Stop.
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

// A page function that returns nullopt falls back to PageFor.
void FakeEngine::SetOverride(
    std::function<std::optional<FakeResponse>(const std::string& url)> page) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_override = std::move(page);
}

// The listener runs with m_mutex held, so it must not call engine methods that lock it.
void FakeEngine::SetRequestListener(std::function<void(const std::string& url)> listener) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listener = std::move(listener);
}

// Header compares names exactly, and ParseHead stores names lowercased, so callers pass lowercase.
// Header returns the first match, and an empty result does not tell a missing header from an empty
// one; HasHeader does.
std::string FakeRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (key == name) return value;
    return std::string();
}

bool FakeRequest::HasHeader(const std::string& name) const {
    for (const auto& header : headers)
        if (header.first == name) return true;
    return false;
}

// URLs appear in the order WaitForTurn recorded them, which is before any hold or delay.
std::vector<std::string> FakeEngine::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> urls;
    urls.reserve(m_requests.size());
    for (const FakeRequest& request : m_requests) urls.push_back(request.url);
    return urls;
}

std::vector<FakeRequest> FakeEngine::RequestRecords() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

size_t FakeEngine::RequestCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

// WaitForRequests counts every request recorded since the last ClearRequests. It returns true as
// soon as count is reached and false when the timeout runs out first.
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
bool FakeEngine::WaitForTurn(const FakeRequest& request) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The request is recorded before it waits, so Requests and WaitForRequests see held requests
    // too.
    m_requests.push_back(request);
    const std::string& url = request.url;
    if (m_listener) m_listener(url);
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_stopping || !m_hold || !m_hold(url); });
    // Only stopping ends the delay early. A Release or a new request wakes the wait, but it goes
    // back to waiting until the delay runs out.
    if (m_delay.count() > 0) m_changed.wait_for(lock, m_delay, [&] { return m_stopping; });
    return !m_stopping;
}

bool FakeEngine::WaitToOpenTunnel() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_tunnelDelay.count() > 0)
        m_changed.wait_for(lock, m_tunnelDelay, [&] { return m_stopping; });
    return !m_stopping;
}

// Serve reads one head; a CONNECT is confirmed, switched to TLS and read again. It then answers
// request after request until the peer sends nothing, the engine stops, or Answer returns false.
// The CONNECT itself is never recorded.
void FakeEngine::Serve(int fd, uint64_t connection) {
    SetTimeouts(fd);
    Channel channel(fd);
    std::string head = channel.ReadHead();
    if (head.empty()) return;
    const char* scheme = "http://";
    if (IsConnect(head)) {
        if (!WaitToOpenTunnel()) return;
        channel.Send("HTTP/1.1 200 Connection established\r\n\r\n");
        if (!channel.StartTls(m_tls->ctx)) return;
        head = channel.ReadHead();
        scheme = "https://";
    }
    for (; !head.empty(); head = channel.ReadHead()) {
        FakeRequest request = ParseHead(head, scheme);
        request.connection = connection;
        if (!WaitForTurn(request) || !Answer(channel, request)) return;
    }
}

// The override is copied under the lock and called without it, so the page function may call back
// into the engine.
bool FakeEngine::Answer(Channel& channel, const FakeRequest& request) {
    std::function<std::optional<FakeResponse>(const std::string&)> custom;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        custom = m_override;
    }
    std::optional<FakeResponse> page;
    if (custom) page = custom(request.url);
    if (!page) page = PageFor(request.url);

    const bool keepAlive = KeepsAlive(request);
    // Content-Length is always sent so that a kept connection can find the end of the body.
    // page->headers is inserted as is, so each of its lines must already end in CRLF. An HTTP/1.0
    // request for a 404 page gets "HTTP/1.0 404 …" plus "Connection: close".
    std::string out = std::string(keepAlive ? "HTTP/1.1 " : "HTTP/1.0 ") +
                      std::to_string(page->status) + " " + HttpReasonPhrase(page->status) + "\r\n";
    if (!page->contentType.empty()) out += "Content-Type: " + page->contentType + "\r\n";
    out += page->headers;
    out += "Content-Length: " + std::to_string(page->body.size()) + "\r\n";
    if (!keepAlive) out += "Connection: close\r\n";
    out += "\r\n";
    out += page->body;
    return channel.Send(out) && keepAlive;
}
