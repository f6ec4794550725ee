// The certificates a run trusts, read once and shared by every connection of the run.
//
// libcurl reads its bundle into a new store of the TLS library for every new connection, or
// once for each handle when it may keep it; with OpenSSL 3 that reading takes shared locks, so a
// hundred workers opening connections at once spend most of their time waiting for each other,
// and each handle's copy of some 150 authorities costs about a megabyte. One store made at Start
// is handed to each connection instead.
#pragma once

#include <memory>
#include <string_view>

struct x509_store_st;

class CertificateStore {
public:
    // The authorities of a PEM text; null when it holds none, or when libcurl does not speak
    // TLS through OpenSSL, whose store this is.
    static std::shared_ptr<const CertificateStore> FromPem(std::string_view pem);

    explicit CertificateStore(x509_store_st* store) : m_store(store) {}
    ~CertificateStore();
    CertificateStore(const CertificateStore&) = delete;
    CertificateStore& operator=(const CertificateStore&) = delete;

    // Puts the store into a connection's TLS context (an SSL_CTX), which holds a reference of its
    // own; for libcurl's CURLOPT_SSL_CTX_FUNCTION.
    void InstallInto(void* sslContext) const;

private:
    x509_store_st* m_store;
};
