#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

namespace {

// The size check runs before each read of up to 4096 bytes, so a head without a blank line fails
// once more than 1 MiB has arrived.
constexpr size_t kMaxRequestHead = 1 << 20;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Reads one request (head and a body of its Content-Length); false when the peer gave none.
bool ReadRequest(int fd, LoopbackRequest& request) {
    std::string data;
    char buffer[4096];
    size_t headEnd;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > kMaxRequestHead) return false;
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        data.append(buffer, static_cast<size_t>(n));
    }
    std::string_view head(data.data(), headEnd);
    size_t lineEnd = head.find("\r\n");
    std::string_view line = head.substr(0, lineEnd);
    // The request line splits at its first and last space, so "GET /a b HTTP/1.1" keeps "/a b" as
    // the target; a line with one space or none is refused.
    size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
    if (sp1 == std::string_view::npos || sp2 == sp1) return false;
    request.method = std::string(line.substr(0, sp1));
    request.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
    request.version = std::string(line.substr(sp2 + 1));
    // Each remaining line of the head is a header; lines without a colon are skipped, and names
    // are lower-cased so Header must be asked in lower case.
    while (lineEnd != std::string_view::npos) {
        head.remove_prefix(lineEnd + 2);
        lineEnd = head.find("\r\n");
        line = head.substr(0, lineEnd);
        size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            request.headers.emplace_back(Lower(line.substr(0, colon)),
                                         std::string(Trim(line.substr(colon + 1))));
    }
    request.body = data.substr(headEnd + 4);
    // A missing or non-numeric Content-Length reads as 0, so no further body is awaited.
    size_t length = static_cast<size_t>(std::atoll(request.Header("content-length").c_str()));
    while (request.body.size() < length) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        request.body.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

std::string LoopbackRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (key == name) return value;
    return "";
}

// Loops over partial sends and gives up once the connection was reset or the server stops;
// MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
bool LoopbackConnection::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        if (m_fd < 0 || m_server.stopping()) return false;
        ssize_t n = send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Each piece is followed by a pause, the last one too: 10 bytes in pieces of 4 go as 4, 4 and 2
// with three pauses.
bool LoopbackConnection::SendSlowly(std::string_view bytes, size_t piece,
                                    std::chrono::milliseconds gap) {
    while (!bytes.empty()) {
        size_t n = std::min(piece, bytes.size());
        if (!Send(bytes.substr(0, n)) || !Pause(gap)) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

// False when the server began stopping during the wait, true after the full duration.
bool LoopbackConnection::Pause(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> lock(m_server.m_mutex);
    return !m_server.m_stopSignal.wait_for(lock, duration, [&] { return m_server.stopping(); });
}

// The abortive close makes the client see a reset; m_fd becomes -1, so later sends fail and the
// worker's own close does nothing.
void LoopbackConnection::Reset() {
    m_server.CloseConnection(m_fd, true);
}

LoopbackServer::LoopbackServer(LoopbackScript script) : m_script(std::move(script)) {
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) throw std::runtime_error("loopback server: no socket");
    int one = 1;
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Port zero in the zeroed address lets the kernel choose a free port, which getsockname reads
    // back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listenFd, 1024) != 0 ||
        getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(m_listenFd);
        throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
}

LoopbackServer::~LoopbackServer() {
    // The flag is set first so Send, Pause and the accept loop see it; shutting down the open
    // sockets unblocks workers waiting in recv or send.
    m_stopping = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopSignal.notify_all();
        for (int fd : m_openFds) shutdown(fd, SHUT_RDWR);
    }
    // A shut-down listener makes accept4 fail and the accept thread return; it is joined before
    // the workers are taken, so no worker is added after the swap, and they are joined outside the
    // lock because CloseConnection takes m_mutex.
    shutdown(m_listenFd, SHUT_RDWR);
    if (m_acceptThread.joinable()) m_acceptThread.join();
    close(m_listenFd);
    std::list<std::unique_ptr<Worker>> workers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        workers.swap(m_workers);
    }
    for (auto& worker : workers) worker->thread.join();
}

void LoopbackServer::Start() {
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

std::string LoopbackServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

int LoopbackServer::requestCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_requests.size());
}

std::vector<LoopbackRequest> LoopbackServer::requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void LoopbackServer::AcceptLoop() {
    while (!stopping()) {
        int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // the listening socket was shut down
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        // Checked again under the lock so no worker is created once stopping has begun.
        if (stopping()) {
            close(fd);
            return;
        }
        ReapFinishedWorkers();
        m_openFds.insert(fd);
        auto worker = std::make_unique<Worker>();
        Worker* self = worker.get();
        worker->thread = std::thread([this, fd, self] {
            Serve(fd);
            self->done = true;
        });
        m_workers.push_back(std::move(worker));
    }
}

// Runs under m_mutex from the accept loop; done is set only after Serve returns, so the join waits
// just for the thread to exit.
void LoopbackServer::ReapFinishedWorkers() {
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

void LoopbackServer::Serve(int fd) {
    timeval timeout{5, 0};  // a client that never finishes its request does not hold a thread
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    LoopbackConnection connection(*this, fd);
    LoopbackRequest request;
    // Only one request is read per connection; it is recorded before the script runs, so the
    // script can already find it in requests().
    if (ReadRequest(fd, request)) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(request);
        }
        m_script(request, connection);
    }
    // A graceful close, unless the script reset the connection and the fd is already -1.
    CloseConnection(connection.m_fd, false);
}

// The mutex keeps a Reset and the worker's close from both closing; fd is cleared through the
// reference so a second call returns early. A reset sets a zero-second linger so close sends RST;
// otherwise shutdown sends FIN first.
void LoopbackServer::CloseConnection(int& fd, bool reset) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (fd < 0) return;
    m_openFds.erase(fd);
    if (reset) {
        linger abortive{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    } else {
        shutdown(fd, SHUT_WR);
    }
    close(fd);
    fd = -1;
}

const char* HttpReasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Always an HTTP/1.0 status line; headerLines must be whole lines ending in CR LF, and without
// withLength the client reads the body until the close. HttpAnswer(404, "", "x", true) gives
// "HTTP/1.0 404 Not Found\r\nContent-Length: 1\r\n\r\nx".
std::string HttpAnswer(int status, std::string_view headerLines, std::string_view body,
                       bool withLength) {
    std::string answer =
        "HTTP/1.0 " + std::to_string(status) + " " + HttpReasonPhrase(status) + "\r\n";
    answer += headerLines;
    if (withLength) answer += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    answer += "\r\n";
    answer += body;
    return answer;
}

// The same bytes go back for every request, whatever it asked for.
LoopbackScript AnswerWith(std::string answer) {
    return [answer = std::move(answer)](const LoopbackRequest&, LoopbackConnection& connection) {
        connection.Send(answer);
    };
}
