/*
 * Small POSIX file helpers: a code-page-936 path turned into UTF-8, a buffer written in full,
 * nested folders made, the home folder found, and scratch files that remove themselves.
 * MakeScratchFile creates its file with mkostemp and hands it to a ScratchFile at once, so that
 * any later failure unlinks it through the destructor; only then does it write the data and close
 * the descriptor.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "text/code_page.h"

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

bool MakeFolders(const std::string& fsPath) {
    // Tries each prefix that ends before a "/", then the whole path, so "/a/b" makes "/a" and then
    // "/a/b"; starting at 1 skips the root. EEXIST is let pass, so the stat below decides whether
    // a folder really stands there.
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
    // HOME counts only when it is set and not empty; otherwise the home folder comes from the
    // password entry of the real user id.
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

ScratchFile::~ScratchFile() {
    unlink(m_path.c_str());
}

std::unique_ptr<ScratchFile> MakeScratchFile(std::string_view prefix, std::string_view data,
                                             std::string* reason) {
    const char* folder = std::getenv("TMPDIR");
    std::string path =
        std::string(folder && *folder ? folder : "/tmp") + "/" + std::string(prefix) + "XXXXXX";
    const int fd = mkostemp(path.data(), O_CLOEXEC);  // made with mode 0600
    if (fd < 0) {
        if (reason) *reason = SystemErrorText(errno);
        return nullptr;
    }
    auto file = std::make_unique<ScratchFile>(path);
    const bool written = WriteAll(fd, data);
    // Saved before close can change errno: a failed write reports its own error, and a failed
    // close reports the close's.
    const int error = errno;
    if (close(fd) != 0 || !written) {
        if (reason) *reason = SystemErrorText(written ? errno : error);
        return nullptr;
    }
    return file;
}
