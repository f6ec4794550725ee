#include "engine/curl_easy.h"

CurlEasy::CurlEasy() : m_handle(curl_easy_init()) {
    if (!m_handle) return;
    if (!SetAlways()) {
        curl_easy_cleanup(m_handle);
        m_handle = nullptr;
    }
}

bool CurlEasy::SetAlways() {
    return Set(CURLOPT_NOSIGNAL, 1L) && Set(CURLOPT_ERRORBUFFER, m_error);
}

void CurlEasy::Reset() {
    if (!m_handle) return;
    // curl_easy_reset forgets, without freeing, the cookie files named by CURLOPT_COOKIEFILE
    // (libcurl 7.88 leaks them); a null name frees them first, and ends the handle's cookies.
    (void)Set(CURLOPT_COOKIEFILE, static_cast<const char*>(nullptr));
    curl_easy_reset(m_handle);
    curl_slist_free_all(m_headers);
    m_headers = nullptr;
    m_error[0] = '\0';
    if (!SetAlways()) {
        curl_easy_cleanup(m_handle);
        m_handle = nullptr;
    }
}

CurlEasy::~CurlEasy() {
    if (m_handle) curl_easy_cleanup(m_handle);
    curl_slist_free_all(m_headers);
}

bool CurlEasy::AddHeader(const std::string& line) {
    curl_slist* grown = curl_slist_append(m_headers, line.c_str());
    if (!grown) return false;
    m_headers = grown;
    return Set(CURLOPT_HTTPHEADER, m_headers);
}
