/*
 * Generates a self-signed P-256 CA certificate valid for about an hour, writes it as PEM to a
 * temporary file and deletes that file when the object ends; every failure throws
 * std::runtime_error.
 */
#include "support/test_certificate.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is passed as both issuer and subject, as for a self-signed one.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) throw std::runtime_error("test certificate: bad extension");
    // X509_add_ext stores a copy, so the local extension is freed.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

void Fill(X509* cert, EVP_PKEY* key, const char* subjectAltNames) {
    // Version value 2 means X.509 v3, which extensions need; a notBefore one minute back allows
    // for a small clock difference.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(getpid()));
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("velmora test"), -1, -1, 0);
    // With issuer equal to subject and the CA and keyCertSign extensions, this one certificate is
    // its own trust anchor.
    X509_set_issuer_name(cert, name);
    AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(cert, NID_subject_alt_name, subjectAltNames);
    if (X509_sign(cert, key, EVP_sha256()) == 0)
        throw std::runtime_error("test certificate: signing failed");
}

std::string WriteCertificate(X509* cert) {
    std::string path = (std::filesystem::temp_directory_path() / "velmora-ca-XXXXXX.pem").string();
    // A suffix length of 4 keeps ".pem" at the end while mkstemps replaces the six X's before it.
    int fd = mkstemps(path.data(), 4);
    if (fd < 0) throw std::runtime_error("test certificate: no temporary file");
    FILE* file = fdopen(fd, "w");
    bool ok = file && PEM_write_X509(file, cert) == 1;
    if (file) fclose(file);
    if (!ok) throw std::runtime_error("test certificate: cannot write " + path);
    return path;
}

}  // namespace

TestCertificate::TestCertificate(const char* subjectAltNames)
    : m_key(EVP_EC_gen("P-256")), m_cert(X509_new()) {
    if (!m_key || !m_cert) throw std::runtime_error("test certificate: no key");
    Fill(m_cert.get(), m_key.get(), subjectAltNames);
    m_caFile = WriteCertificate(m_cert.get());
}

TestCertificate::~TestCertificate() {
    std::remove(m_caFile.c_str());
}
