// A small HTTP server on 127.0.0.1 whose answers are scripts, for behaviours no ordinary server
// shows: stalling, trickling, endless bodies, resets in the middle of a body, redirect loops,
// answering as a proxy. It stops by itself when destroyed.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// One request as the server read it.
struct LoopbackRequest {
    std::string method;
    std::string target;  // as sent: a path, or an absolute URL when asked as a proxy
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;

    // The value of the first header of that name (lower case), or "".
    std::string Header(std::string_view name) const;
};

class LoopbackServer;

// The connection a script answers on.
class LoopbackConnection {
public:
    // False once the peer is gone, the connection was reset, or the server is stopping.
    bool Send(std::string_view bytes);
    // Sends the bytes in pieces with a pause after each piece.
    bool SendSlowly(std::string_view bytes, size_t piece, std::chrono::milliseconds gap);
    // Waits; false when the server began to stop meanwhile.
    bool Pause(std::chrono::milliseconds duration);
    // Ends the connection with a TCP reset instead of an orderly close.
    void Reset();

private:
    friend class LoopbackServer;
    LoopbackConnection(LoopbackServer& server, int fd) : m_server(server), m_fd(fd) {}
    LoopbackServer& m_server;
    int m_fd;
};

using LoopbackScript = std::function<void(const LoopbackRequest&, LoopbackConnection&)>;

class LoopbackServer {
public:
    // Listens on 127.0.0.1 at a port the system picks; connections wait until Start.
    explicit LoopbackServer(LoopbackScript script);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Starts answering, one thread per connection.
    void Start();

    uint16_t port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string Url(std::string_view path = "/") const;

    int requestCount() const;
    std::vector<LoopbackRequest> requests() const;

private:
    friend class LoopbackConnection;
    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void AcceptLoop();
    void Serve(int fd);
    void CloseConnection(int& fd, bool reset);
    void ReapFinishedWorkers();
    bool stopping() const { return m_stopping.load(); }

    LoopbackScript m_script;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;

    mutable std::mutex m_mutex;            // guards everything below
    std::condition_variable m_stopSignal;  // wakes pausing scripts when the server stops
    std::set<int> m_openFds;
    std::list<std::unique_ptr<Worker>> m_workers;
    std::vector<LoopbackRequest> m_requests;
};

// The reason phrase of a status line ("OK", "Not Found", ...).
const char* HttpReasonPhrase(int status);

// A complete answer: "HTTP/1.0 <status> <reason>", the header lines (each ending in CR LF), a
// Content-Length when `withLength`, a blank line and the body.
std::string HttpAnswer(int status, std::string_view headerLines, std::string_view body,
                       bool withLength = true);

// A script that answers every request with the same bytes.
LoopbackScript AnswerWith(std::string answer);
