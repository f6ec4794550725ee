/*
 * Builds one libcurl share handle for resolved names and TLS sessions, whose lock callbacks reach
 * back to this object through USERDATA and use one mutex of m_locks for each kind of data. Any
 * setup step that fails frees the handle and leaves get() null.
 */
#include "engine/network_share.h"

NetworkShare::NetworkShare() : m_share(curl_share_init()) {
    if (!m_share) return;
    const bool ok =
        curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &NetworkShare::Lock) == CURLSHE_OK &&
        curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &NetworkShare::Unlock) == CURLSHE_OK &&
        curl_share_setopt(m_share, CURLSHOPT_USERDATA, this) == CURLSHE_OK &&
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) == CURLSHE_OK &&
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) == CURLSHE_OK;
    if (ok) return;
    // A handle with only some of its options set is dropped, not used.
    curl_share_cleanup(m_share);
    m_share = nullptr;
}

NetworkShare::~NetworkShare() {
    if (m_share) curl_share_cleanup(m_share);
}

// libcurl asks for shared or exclusive access; one plain lock per kind of data serves both.
void NetworkShare::Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    auto* share = static_cast<NetworkShare*>(self);
    // A data value outside the array is ignored, so m_locks is never indexed out of range; the
    // access kind is not read, so shared access is exclusive too.
    if (data >= 0 && data < CURL_LOCK_DATA_LAST) share->m_locks[data].lock();
}

void NetworkShare::Unlock(CURL*, curl_lock_data data, void* self) {
    auto* share = static_cast<NetworkShare*>(self);
    if (data >= 0 && data < CURL_LOCK_DATA_LAST) share->m_locks[data].unlock();
}
