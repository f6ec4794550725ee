#include "support/tls_loopback_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) throw std::runtime_error("test certificate: bad extension");
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// A self-signed certificate for 127.0.0.1, valid for an hour, acting as its own authority.
CertPtr MakeCertificate(EVP_PKEY* key) {
    CertPtr cert(X509_new());
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(getpid()));
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    if (X509_sign(cert.get(), key, EVP_sha256()) == 0)
        throw std::runtime_error("test certificate: signing failed");
    return cert;
}

std::string WriteCertificate(X509* cert) {
    std::string path = (std::filesystem::temp_directory_path() / "velmora-ca-XXXXXX.pem").string();
    int fd = mkstemps(path.data(), 4);
    if (fd < 0) throw std::runtime_error("test certificate: no temporary file");
    FILE* file = fdopen(fd, "w");
    bool ok = file && PEM_write_X509(file, cert) == 1;
    if (file) fclose(file);
    if (!ok) throw std::runtime_error("test certificate: cannot write " + path);
    return path;
}

}  // namespace

struct TlsLoopbackServer::State {
    KeyPtr key;
    CertPtr cert;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
};

TlsLoopbackServer::TlsLoopbackServer(std::string contentType, std::string body)
    : m_state(std::make_unique<State>()) {
    m_state->key.reset(EVP_EC_gen("P-256"));
    if (!m_state->key) throw std::runtime_error("test certificate: no key");
    m_state->cert = MakeCertificate(m_state->key.get());
    m_caFile = WriteCertificate(m_state->cert.get());
    m_state->server = std::make_unique<httplib::SSLServer>(m_state->cert.get(), m_state->key.get());
    m_state->server->Get(".*",
                         [contentType, body](const httplib::Request&, httplib::Response& response) {
                             response.set_content(body, contentType.c_str());
                         });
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
    m_state->server->stop();
    m_state->thread.join();
    std::remove(m_caFile.c_str());
}

std::string TlsLoopbackServer::Url(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}
