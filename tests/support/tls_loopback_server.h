// An HTTPS server on 127.0.0.1 with a certificate made when it starts, and a file holding that
// certificate for a client to trust. It serves one page at every path and stops when destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TlsLoopbackServer {
public:
    TlsLoopbackServer(std::string contentType, std::string body);
    ~TlsLoopbackServer();
    TlsLoopbackServer(const TlsLoopbackServer&) = delete;
    TlsLoopbackServer& operator=(const TlsLoopbackServer&) = delete;

    uint16_t port() const { return m_port; }
    // "https://127.0.0.1:<port>" followed by the path.
    std::string Url(std::string_view path = "/") const;
    // A PEM file with the server's certificate, issued for 127.0.0.1 and localhost.
    const std::string& caFile() const { return m_caFile; }

private:
    struct State;
    std::unique_ptr<State> m_state;
    uint16_t m_port = 0;
    std::string m_caFile;
};
