/*
 * Pairs libcurl's global init with cleanup, cleaning up only after success.
 */
#include "engine/network_scope.h"

#include <curl/curl.h>

NetworkScope::NetworkScope() : m_started(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}

NetworkScope::~NetworkScope() {
    if (m_started) curl_global_cleanup();
}
