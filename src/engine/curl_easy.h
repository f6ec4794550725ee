// One libcurl easy handle together with what it points to, released together.
#pragma once

#include <curl/curl.h>

#include <string>

class CurlEasy {
public:
    // Every handle gets CURLOPT_NOSIGNAL, since workers run on many threads, and an error buffer.
    CurlEasy();
    ~CurlEasy();
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    explicit operator bool() const { return m_handle != nullptr; }
    CURL* get() const { return m_handle; }

    // Sets one option; false when libcurl refuses it.
    template <typename T>
    bool Set(CURLoption option, T value) {
        return curl_easy_setopt(m_handle, option, value) == CURLE_OK;
    }

    // Adds one line to the request headers and hands the list to the handle.
    bool AddHeader(const std::string& line);

    // Clears every option and the header lines for the next request, as a fresh handle has them;
    // the handle keeps its open connections and its caches, but no cookies.
    void Reset();

    // libcurl's message about the last failure, or "".
    const char* error() const { return m_error; }

private:
    bool SetAlways();

    CURL* m_handle;
    curl_slist* m_headers = nullptr;
    char m_error[CURL_ERROR_SIZE] = {};
};
