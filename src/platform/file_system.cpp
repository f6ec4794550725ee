#include "platform/file_system.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "text/code_page.h"

namespace {

std::mutex g_hookMutex;
std::function<bool(const std::string&)> g_beforeRename;

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a write to `path` should replace: the target of a symbolic link, else the path.
std::string ResolveTarget(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// Creates a temporary file beside `target` that no other writer uses; -1 on failure.
int CreateTempBeside(const std::string& target, std::string* tempPath) {
    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderOf(target);
    const size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *tempPath = folder + "/." + base + ".tmp" + std::to_string(getpid()) + "-" +
                    std::to_string(counter.fetch_add(1));
        int fd = open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool RunBeforeRenameHook(const std::string& tempPath) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return !g_beforeRename || g_beforeRename(tempPath);
}

}  // namespace

std::string FsPath(const CString& path936) {
    return Utf8(path936);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool WriteFileAtomically(const std::string& fsPath, std::string_view data) {
    const std::string target = ResolveTarget(fsPath);
    std::string tempPath;
    int fd = CreateTempBeside(target, &tempPath);
    if (fd < 0) return false;
    struct stat old {};
    bool ok = true;
    if (stat(target.c_str(), &old) == 0) ok = fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, data) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok && !RunBeforeRenameHook(tempPath)) return false;  // stands for a process that died
    if (ok && rename(tempPath.c_str(), target.c_str()) == 0) return true;
    unlink(tempPath.c_str());
    return false;
}

void SetBeforeRenameHookForTesting(std::function<bool(const std::string& tempPath)> hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_beforeRename = std::move(hook);
}

bool MakeFolders(const std::string& fsPath) {
    for (size_t pos = 1; pos <= fsPath.size(); ++pos) {
        if (pos < fsPath.size() && fsPath[pos] != '/') continue;
        const std::string part = fsPath.substr(0, pos);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return stat(fsPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsWritableFolder(const std::string& fsPath) {
    struct stat st {};
    return !fsPath.empty() && stat(fsPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           access(fsPath.c_str(), W_OK | X_OK) == 0;
}

std::string HomeFolder() {
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else {
        struct passwd pw {};
        struct passwd* found = nullptr;
        std::vector<char> buf(16384);
        if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
            found->pw_dir)
            home = found->pw_dir;
    }
    if (!home.empty() && home.back() != '/') home += '/';
    return home;
}
