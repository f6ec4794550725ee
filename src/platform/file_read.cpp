// Reading a file whole, refusing what is not a regular file of a sensible size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "platform/file_system.h"

namespace {

constexpr const char* kTooLarge = "超过1GiB";

// Why a file of this status is not read, or nullptr when it may be.
const char* RefusalOf(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return kNotRegularFile;
    if (static_cast<uint64_t>(st.st_size) > kMaxReadFileBytes) return kTooLarge;
    return nullptr;
}

bool Fail(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

// Reads up to one byte past the limit, so that a file that grew after its size was taken is
// still caught. A file that reports no size but yields bytes is made up as it is read (a file of
// /proc or /sys, which may never end): it is refused at its first bytes. Empty when the whole
// file is in `data`, else why not. Throws std::bad_alloc when the memory runs out.
std::string ReadUpToLimit(int fd, size_t expected, std::string* data) {
    data->reserve(std::min<size_t>(expected, kMaxReadFileBytes));
    std::vector<char> chunk(1 << 16);
    while (data->size() <= kMaxReadFileBytes) {
        const size_t want = std::min(chunk.size(), kMaxReadFileBytes + 1 - data->size());
        const ssize_t n = read(fd, chunk.data(), want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return SystemErrorText(errno);
        if (n == 0) return std::string();
        if (expected == 0) return kNotRegularFile;
        data->append(chunk.data(), static_cast<size_t>(n));
    }
    return kTooLarge;
}

}  // namespace

bool ReadWholeFile(const std::string& fsPath, std::string* content, std::string* reason) {
    // The status comes first so that a device is never opened at all (opening some has effects);
    // the open cannot block, and the descriptor is checked again in case the file was swapped.
    struct stat st {};
    if (stat(fsPath.c_str(), &st) != 0) return Fail(reason, SystemErrorText(errno));
    if (const char* refusal = RefusalOf(st)) return Fail(reason, refusal);
    const int fd = open(fsPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Fail(reason, SystemErrorText(errno));
    const char* refusal = fstat(fd, &st) == 0 ? RefusalOf(st) : kNotRegularFile;
    std::string why = refusal ? refusal : "";
    std::string data;
    if (why.empty()) {
        try {
            why = ReadUpToLimit(fd, static_cast<size_t>(st.st_size), &data);
        } catch (const std::bad_alloc&) {
            why = kOutOfMemory;
        }
    }
    close(fd);
    if (!why.empty()) return Fail(reason, std::move(why));
    *content = std::move(data);
    return true;
}
