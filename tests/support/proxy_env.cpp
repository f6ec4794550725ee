/*
 * The constructor saves, clears and then sets the proxy variables; the destructor puts back each
 * saved value, or its absence.
 */
#include "support/proxy_env.h"

#include <cstdlib>

namespace {

// Both spellings of each name are listed so that neither, if left set by the machine, survives the
// constructor.
constexpr const char* kProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                           "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

// An empty value unsets the variable rather than setting it to empty.
void Put(const char* name, const std::string& value) {
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
}

}  // namespace

ScopedProxyEnv::ScopedProxyEnv(const std::string& httpProxy, const std::string& httpsProxy,
                               const std::string& noProxy) {
    for (const char* name : kProxyVariables) {
        const char* value = std::getenv(name);
        m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(name);
    }
    Put("http_proxy", httpProxy);
    Put("https_proxy", httpsProxy);
    Put("no_proxy", noProxy);
}

ScopedProxyEnv::~ScopedProxyEnv() {
    for (const auto& [name, value] : m_saved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}
