/*
 * Asks a fresh libcurl handle for its default CA bundle path, and builds one PEM text from that
 * bundle followed by a user file of extra authorities.
 */
#include "engine/ca_bundle.h"

#include <curl/curl.h>

#include "platform/file_system.h"

namespace {

constexpr const char* kPemCertificate = "-----BEGIN CERTIFICATE-----";

}  // namespace

std::string SystemCaBundlePath() {
    CURL* easy = curl_easy_init();
    if (!easy) return std::string();
    char* path = nullptr;
    std::string result;
    if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &path) == CURLE_OK && path) result = path;
    curl_easy_cleanup(easy);
    return result;
}

std::optional<std::string> CombinedCaBundle(const std::string& systemBundle,
                                            const std::string& extraFile, std::string* reason) {
    std::string extra;
    std::string why;
    if (!ReadWholeFile(extraFile, &extra, &why)) {
        if (reason) *reason = why;
        return std::nullopt;
    }
    if (extra.find(kPemCertificate) == std::string::npos) {
        if (reason) *reason = "没有证书";
        return std::nullopt;
    }
    std::string bundle;
    // An unreadable or empty system bundle adds nothing; a missing final newline is added so the
    // extra file's first header starts its own line.
    if (!systemBundle.empty() && ReadWholeFile(systemBundle, &bundle) && !bundle.empty() &&
        bundle.back() != '\n')
        bundle += '\n';
    return bundle + extra;
}
