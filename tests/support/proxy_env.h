// Sets the proxy environment libcurl reads, so a machine's own proxy settings never change what a
// test reaches; the previous values come back when the object ends. Construct and destroy it only
// while no other thread runs: setenv races with getenv.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class ScopedProxyEnv {
public:
    // Empty strings leave a variable unset. By default every fetch goes direct.
    explicit ScopedProxyEnv(const std::string& httpProxy = "", const std::string& httpsProxy = "",
                            const std::string& noProxy = "");
    ~ScopedProxyEnv();
    ScopedProxyEnv(const ScopedProxyEnv&) = delete;
    ScopedProxyEnv& operator=(const ScopedProxyEnv&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
