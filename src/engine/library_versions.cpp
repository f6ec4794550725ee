/*
 * Builds one line naming the libcurl version loaded at run time, with its TLS and zlib versions in
 * parentheses when curl reports them.
 */
#include "engine/library_versions.h"

#include <curl/curl.h>

std::string CurlVersionText() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    std::string text = std::string("libcurl ") + (info->version ? info->version : "?");
    std::string parts = info->ssl_version ? info->ssl_version : "";
    if (info->libz_version)
        parts += std::string(parts.empty() ? "" : ", ") + "zlib/" + info->libz_version;
    if (!parts.empty()) text += " (" + parts + ")";
    return text;
}
