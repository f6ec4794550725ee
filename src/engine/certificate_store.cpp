/*
 * Parses PEM text once into an OpenSSL X509_STORE owned by a shared CertificateStore, which
 * libcurl's TLS context callback then installs into each new context. Building refuses when
 * libcurl's TLS backend is not OpenSSL, whose store type this is.
 */
#include "engine/certificate_store.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdint>
#include <string_view>

namespace {

bool CurlUsesOpenSsl() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info && info->ssl_version && std::string_view(info->ssl_version).starts_with("OpenSSL");
}

// Adds every certificate of the PEM text to the store; how many were added.
int AddCertificates(X509_STORE* store, std::string_view pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (!bio) return 0;
    STACK_OF(X509_INFO)* infos = PEM_X509_INFO_read_bio(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!infos) return 0;
    int added = 0;
    for (int i = 0; i < sk_X509_INFO_num(infos); ++i) {
        const X509_INFO* info = sk_X509_INFO_value(infos, i);
        if (info->x509 && X509_STORE_add_cert(store, info->x509) == 1) ++added;
    }
    sk_X509_INFO_pop_free(infos, X509_INFO_free);
    return added;
}

}  // namespace

std::shared_ptr<const CertificateStore> CertificateStore::FromPem(std::string_view pem) {
    // The upper bound keeps the length within the int that BIO_new_mem_buf takes.
    if (pem.empty() || pem.size() > static_cast<size_t>(INT32_MAX) || !CurlUsesOpenSsl())
        return nullptr;
    X509_STORE* store = X509_STORE_new();
    if (!store) return nullptr;
    // Wrapped before filling so the early return below frees the store through the destructor.
    auto made = std::make_shared<const CertificateStore>(store);
    if (AddCertificates(store, pem) == 0) return nullptr;
    ERR_clear_error();  // a duplicate certificate leaves an error behind
    return made;
}

CertificateStore::~CertificateStore() {
    X509_STORE_free(m_store);
}

void CertificateStore::InstallInto(void* sslContext) const {
    // set1 takes its own reference, so the context and this object each free theirs independently.
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslContext), m_store);
}
