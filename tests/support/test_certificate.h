// A key and a self-signed certificate made at test time, acting as its own authority, with a PEM
// file of the certificate for a client to trust. The file goes away with the object.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

class TestCertificate {
public:
    // Valid for an hour, for the names given as subjectAltName entries, for example
    // "IP:127.0.0.1,DNS:localhost". Throws std::runtime_error when OpenSSL refuses.
    explicit TestCertificate(const char* subjectAltNames);
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    EVP_PKEY* key() const { return m_key.get(); }
    X509* cert() const { return m_cert.get(); }
    const std::string& caFile() const { return m_caFile; }

private:
    struct KeyFree {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    struct CertFree {
        void operator()(X509* cert) const { X509_free(cert); }
    };
    std::unique_ptr<EVP_PKEY, KeyFree> m_key;
    std::unique_ptr<X509, CertFree> m_cert;
    std::string m_caFile;
};
