/*
 * Wraps one file descriptor opened for appending, along with the path of the file when this
 * object's Open created it and the errno of the last failed open or append. Open must come first:
 * the other calls check or use m_fd, and Discard relies on m_createdPath to remove only a file
 * this object made. Reads use pread at explicit offsets, so they never move the position that
 * appends write at.
 */
#include "platform/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

// O_NONBLOCK keeps open from waiting on a named pipe that has no reader; the file-type check in
// Open then refuses the pipe.
constexpr int kFlags = O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

}  // namespace

AppendFile::~AppendFile() {
    Close();
}

bool AppendFile::OpenExisting(const std::string& fsPath) {
    m_fd = open(fsPath.c_str(), O_RDWR | kFlags);
    // A file that may be written but not read is still taken; the read calls then give nothing.
    if (m_fd < 0 && errno == EACCES) m_fd = open(fsPath.c_str(), O_WRONLY | kFlags);
    return m_fd >= 0;
}

bool AppendFile::Open(const std::string& fsPath) {
    Close();
    // Created only when missing, so that the file is known to be this open's own.
    for (int attempt = 0; attempt < 2 && !OpenExisting(fsPath) && errno == ENOENT; ++attempt) {
        m_fd = open(fsPath.c_str(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0666);
        if (m_fd >= 0) m_createdPath = fsPath;
        if (m_fd >= 0 || errno != EEXIST) break;  // EEXIST: made by another meanwhile
    }
    // Taken here from the errno of the last open; a non-regular file refused below leaves it at 0.
    m_lastError = m_fd < 0 ? errno : 0;
    if (m_fd < 0) return false;
    struct stat st {};
    if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return false;
    }
    return true;
}

std::optional<uint64_t> AppendFile::Size() const {
    struct stat st {};
    if (m_fd < 0 || fstat(m_fd, &st) != 0) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

std::optional<char> AppendFile::LastByte() const {
    const std::optional<uint64_t> size = Size();
    char last = 0;
    // Reads the single byte at offset size - 1; a file of 100 bytes gives the byte at offset 99.
    if (!size || *size == 0 || pread(m_fd, &last, 1, static_cast<off_t>(*size - 1)) != 1)
        return std::nullopt;
    return last;
}

std::string AppendFile::FirstBytes(size_t count) const {
    std::string bytes(count, '\0');
    const ssize_t got = m_fd < 0 ? -1 : pread(m_fd, bytes.data(), count, 0);
    // One pread, so a short read or a failure shrinks the result, a failure to empty.
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
}

std::optional<uint64_t> AppendFile::Count(char byte) const {
    // The whole file is scanned in 64 KiB chunks from offset 0, and a read cut by a signal is
    // retried at the same offset.
    std::vector<char> chunk(1 << 16);
    uint64_t count = 0;
    for (off_t at = 0;;) {
        const ssize_t n = pread(m_fd, chunk.data(), chunk.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return count;
        count += static_cast<uint64_t>(std::count(chunk.data(), chunk.data() + n, byte));
        at += n;
    }
}

bool AppendFile::Append(std::string_view data) {
    size_t done = 0;
    // Cleared so that a write returning 0 without setting errno is reported as ENOSPC.
    errno = 0;
    while (m_fd >= 0 && done < data.size()) {
        const ssize_t n = write(m_fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (m_fd >= 0 && done == data.size()) return true;
    m_lastError = errno != 0 ? errno : ENOSPC;
    struct stat st {};
    if (done > 0 && fstat(m_fd, &st) == 0)
        (void)ftruncate(m_fd, st.st_size - static_cast<off_t>(done));
    return false;
}

void AppendFile::Discard() {
    // Copied first because Close clears m_createdPath.
    const std::string created = m_createdPath;
    Close();
    if (!created.empty()) unlink(created.c_str());
}

void AppendFile::Close() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    // Clearing the path keeps a later Discard from removing a file this object no longer has open.
    m_createdPath.clear();
}
