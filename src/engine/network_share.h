// What the workers of a run share through libcurl: resolved names and TLS sessions, so that a
// worker's first request to a host neither asks the resolver again nor repeats a full handshake.
// Each kind of data has its own lock. Connections are not shared: each worker keeps its own.
//
// Workers hold it through a shared_ptr, so it outlives the last of them, late ones included.
#pragma once

#include <curl/curl.h>

#include <array>
#include <mutex>

class NetworkShare {
public:
    NetworkShare();
    ~NetworkShare();
    NetworkShare(const NetworkShare&) = delete;
    NetworkShare& operator=(const NetworkShare&) = delete;

    // The share handle for CURLOPT_SHARE; null when libcurl could not make one (requests then go
    // on without sharing).
    CURLSH* get() const { return m_share; }

private:
    static void Lock(CURL* handle, curl_lock_data data, curl_lock_access access, void* self);
    static void Unlock(CURL* handle, curl_lock_data data, void* self);

    CURLSH* m_share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_locks;
};
