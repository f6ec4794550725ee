/*
 * Serves one fixed page over HTTPS on loopback from a thread of its own. The constructor makes the
 * certificate, builds the server from its certificate and key, answers every GET with the given
 * page, binds a free port, then starts listening on the thread. The destructor stops the server
 * and joins the thread.
 */
#include "support/tls_loopback_server.h"

#include <httplib.h>

#include <stdexcept>
#include <thread>

#include "support/test_certificate.h"

// The certificate is declared before the server, so it is built before the server takes its key
// and certificate, and destroyed after the server.
struct TlsLoopbackServer::State {
    TestCertificate certificate{"IP:127.0.0.1,DNS:localhost"};
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
};

TlsLoopbackServer::TlsLoopbackServer(std::string contentType, std::string body)
    : m_state(std::make_unique<State>()) {
    m_caFile = m_state->certificate.caFile();
    m_state->server = std::make_unique<httplib::SSLServer>(m_state->certificate.cert(),
                                                           m_state->certificate.key());
    m_state->server->Get(".*",
                         [contentType, body](const httplib::Request&, httplib::Response& response) {
                             response.set_content(body, contentType.c_str());
                         });
    // Binding happens before the thread starts, so the port is known when the constructor returns.
    // A result of zero or below means no port was bound.
    int port = m_state->server->bind_to_any_port("127.0.0.1");
    if (port <= 0) throw std::runtime_error("https loopback server: cannot listen");
    m_port = static_cast<uint16_t>(port);
    m_state->thread =
        std::thread([server = m_state->server.get()] { server->listen_after_bind(); });
    // stop() only reaches a server that runs: wait for it, so the destructor never hangs.
    while (!m_state->server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TlsLoopbackServer::~TlsLoopbackServer() {
    // The server is stopped first, because join waits for listen_after_bind to return.
    m_state->server->stop();
    m_state->thread.join();
}

std::string TlsLoopbackServer::Url(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}
