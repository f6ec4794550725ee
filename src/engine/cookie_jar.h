// The cookies one engine has set during a run, held in memory only and shared by every worker.
//
// libcurl cannot share its own cookie store between threads, so each results-page request is
// given the jar's cookies before it goes out and the jar takes back what the answer left. Lines
// are in the form libcurl lists cookies in (CURLINFO_COOKIELIST): tab-separated domain, subdomain
// flag, path, secure flag, expiry, name and value.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

class CookieJar {
public:
    // Every cookie held, one line each.
    std::vector<std::string> Lines() const;

    // What one request left: `given` is what it was given (from Lines()), `kept` what its handle
    // held afterwards. Cookies in `kept` are stored; a cookie given but not kept was deleted or
    // has expired, and goes too unless another request has changed it meanwhile.
    void Update(const std::vector<std::string>& given, const std::vector<std::string>& kept);

    bool empty() const;

private:
    using Key = std::tuple<std::string, std::string, std::string>;  // domain, path, name
    static bool KeyOf(const std::string& line, Key* key);

    mutable std::mutex m_mutex;
    std::map<Key, std::string> m_cookies;
};
