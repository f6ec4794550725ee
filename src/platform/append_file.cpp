#include "platform/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"

AppendFile::~AppendFile() {
    Close();
}

bool AppendFile::Open(const std::string& fsPath) {
    Close();
    m_fd = open(fsPath.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0 && errno == EACCES)
        m_fd = open(fsPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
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
    if (!size || *size == 0 || pread(m_fd, &last, 1, static_cast<off_t>(*size - 1)) != 1)
        return std::nullopt;
    return last;
}

std::string AppendFile::FirstBytes(size_t count) const {
    std::string bytes(count, '\0');
    const ssize_t got = m_fd < 0 ? -1 : pread(m_fd, bytes.data(), count, 0);
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
}

bool AppendFile::Append(std::string_view data) {
    return m_fd >= 0 && WriteAll(m_fd, data);
}

void AppendFile::Close() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
}
