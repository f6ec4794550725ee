/*
 * Finds the running executable through the /proc/self/exe link and derives its folder from that
 * path.
 */
#include "platform/app_paths.h"

#include <unistd.h>

#include <vector>

std::string ExecutablePath() {
    std::vector<char> buf(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return std::string();
        // readlink adds no NUL and cuts silently, so a result that fills the buffer may be cut:
        // only a shorter one is taken, otherwise the buffer doubles (4096 to 8192) and the link is
        // read again.
        if (static_cast<size_t>(n) < buf.size())
            return std::string(buf.data(), static_cast<size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

std::string ExecutableDir() {
    std::string path = ExecutablePath();
    size_t slash = path.rfind('/');
    // Keeps the trailing slash: "/usr/bin/app" gives "/usr/bin/"; a path with no slash, an empty
    // one included, gives empty.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
