// Saving a whole file so that no failure or crash leaves it empty, torn or replaced against the
// user's will.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/file_system.h"
#include "platform/temp_files.h"

namespace {

constexpr const char* kNotRegular = "不是普通文件";

std::mutex g_hookMutex;
std::function<bool(const std::string&)> g_beforeRename;

struct Target {
    std::string path;
    std::string folder;
    std::string base;
};

// The file a write to `path` should replace: the target of a symbolic link, else the path.
Target ResolveTarget(const std::string& path) {
    Target t{path, "", ""};
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(path.c_str(), nullptr)) {
            t.path = real;
            std::free(real);
        }
    }
    const size_t slash = t.path.rfind('/');
    t.folder = slash == std::string::npos ? "." : slash == 0 ? "/" : t.path.substr(0, slash);
    t.base = slash == std::string::npos ? t.path : t.path.substr(slash + 1);
    return t;
}

bool MayWrite(const std::string& path, int mode) {
    return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

std::string ProblemOf(const Target& t) {
    if (t.base.empty()) return SystemErrorText(EISDIR);
    if (t.base.size() > NameMaxOf(t.folder)) return SystemErrorText(ENAMETOOLONG);
    struct stat st {};
    if (stat(t.folder.c_str(), &st) != 0) return SystemErrorText(errno);
    if (!S_ISDIR(st.st_mode)) return SystemErrorText(ENOTDIR);
    if (stat(t.path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return kNotRegular;
        // A file the user made read-only is refused, never renamed over.
        return MayWrite(t.path, W_OK) ? "" : SystemErrorText(errno);
    }
    if (errno != ENOENT) return SystemErrorText(errno);
    return MayWrite(t.folder, W_OK | X_OK) ? "" : SystemErrorText(errno);
}

// Creates a temporary file beside the target that no other writer uses; -1 on failure, with
// errno set.
int CreateTempBeside(const Target& t, std::string* tempPath) {
    static std::atomic<unsigned> counter{0};
    const size_t nameMax = NameMaxOf(t.folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *tempPath = t.folder + "/" + TemporaryName(t.base, nameMax, getpid(), counter++);
        const int fd = open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool RunBeforeRenameHook(const std::string& tempPath) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return !g_beforeRename || g_beforeRename(tempPath);
}

// The data into a temporary file renamed over the target. `createError` receives errno when
// the temporary could not even be made, and 0 otherwise.
bool WriteThroughTemporary(const Target& t, std::string_view data, int* createError) {
    std::string tempPath;
    const int fd = CreateTempBeside(t, &tempPath);
    *createError = fd < 0 ? errno : 0;
    if (fd < 0) return false;
    struct stat old {};
    bool ok = true;
    if (stat(t.path.c_str(), &old) == 0) ok = fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, data) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok && !RunBeforeRenameHook(tempPath)) return false;  // stands for a process that died
    if (ok && rename(tempPath.c_str(), t.path.c_str()) == 0) return true;
    unlink(tempPath.c_str());
    return false;
}

// Makes the open file hold exactly `data`.
bool PutContent(int fd, std::string_view data) {
    for (size_t done = 0; done < data.size();) {
        const ssize_t n =
            pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return ftruncate(fd, static_cast<off_t>(data.size())) == 0 && fsync(fd) == 0;
}

// For a writable file in a folder where no file can be made: the file is rewritten where it is,
// and what it held is written back if the new content cannot be.
bool WriteInPlace(const Target& t, std::string_view data) {
    std::string old;
    if (!ReadWholeFile(t.path, &old)) return false;
    const int fd = open(t.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = PutContent(fd, data);
    if (!ok) (void)PutContent(fd, old);
    return (close(fd) == 0) && ok;
}

}  // namespace

std::string SaveProblem(const std::string& fsPath) {
    return ProblemOf(ResolveTarget(fsPath));
}

bool WriteFileAtomically(const std::string& fsPath, std::string_view data) {
    const Target t = ResolveTarget(fsPath);
    if (!ProblemOf(t).empty()) return false;
    RemoveStaleTemporaries(t.folder, t.base, std::chrono::system_clock::now());
    int createError = 0;
    if (WriteThroughTemporary(t, data, &createError)) return true;
    const bool folderClosed = createError == EACCES || createError == EPERM;
    return folderClosed && access(t.path.c_str(), F_OK) == 0 && WriteInPlace(t, data);
}

void SetBeforeRenameHookForTesting(std::function<bool(const std::string& tempPath)> hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_beforeRename = std::move(hook);
}
