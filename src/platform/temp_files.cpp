#include "platform/temp_files.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace {

constexpr std::string_view kTempMark = ".tmp";
constexpr size_t kUsualNameMax = 255;
// An extension longer than this is taken for part of the name: it is not kept whole when the
// name is cut.
constexpr size_t kLongestExtension = 32;

// The extension of a file name with its dot, or "" when it has none (a leading dot is none).
std::string ExtensionOf(const std::string& base) {
    const size_t dot = base.rfind('.');
    if (dot == std::string::npos || dot == 0 || base.size() - dot > kLongestExtension) return "";
    return base.substr(dot);
}

// The longest start of a UTF-8 text of at most `limit` bytes that ends between characters.
std::string CutUtf8(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

bool AllDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The writer of a temporary named ".MIDDLE.tmpPID-N", and MIDDLE; false for any other name.
bool SplitTemporaryName(const std::string& name, std::string* middle, long* pid) {
    const size_t mark = name.rfind(kTempMark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2) return false;
    const std::string_view tail = std::string_view(name).substr(mark + kTempMark.size());
    const size_t dash = tail.find('-');
    if (dash == std::string_view::npos || !AllDigits(tail.substr(0, dash)) ||
        !AllDigits(tail.substr(dash + 1)) || dash > 9)
        return false;
    *pid = std::stol(std::string(tail.substr(0, dash)));
    *middle = name.substr(1, mark - 1);
    return true;
}

bool ProcessIsGone(long pid) {
    return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool IsOldFile(const std::string& path, std::chrono::system_clock::time_point now) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const auto changed = std::chrono::system_clock::from_time_t(st.st_mtime);
    return now - changed > kStaleTemporaryAge;
}

}  // namespace

std::string TemporaryName(const std::string& base, size_t nameMax, long pid, unsigned counter) {
    const std::string tail =
        std::string(kTempMark) + std::to_string(pid) + "-" + std::to_string(counter);
    const std::string name = "." + base + tail;
    if (name.size() <= nameMax) return name;
    const std::string extension = ExtensionOf(base);
    const std::string stem = base.substr(0, base.size() - extension.size());
    const size_t fixed = 1 + extension.size() + tail.size();
    // With no room for even one byte of the stem, the name stays too long and the save fails.
    if (fixed >= nameMax) return name;
    const std::string cut = CutUtf8(stem, nameMax - fixed);
    return cut.empty() ? name : "." + cut + extension + tail;
}

bool IsTemporaryOf(const std::string& name, const std::string& base, long* pid) {
    std::string middle;
    if (!SplitTemporaryName(name, &middle, pid)) return false;
    const std::string extension = ExtensionOf(base);
    if (!extension.empty()) return middle.size() > extension.size() && middle.ends_with(extension);
    // Without an extension, only this name counts, or its start when the whole would not fit.
    const size_t tailSize = name.size() - 1 - middle.size();
    return middle == base ||
           (base.starts_with(middle) && 1 + base.size() + tailSize > kUsualNameMax);
}

int RemoveStaleTemporaries(const std::string& folder, const std::string& base,
                           std::chrono::system_clock::time_point now) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        long pid = 0;
        if (!IsTemporaryOf(name, base, &pid) || !ProcessIsGone(pid)) continue;
        const std::string path = folder + "/" + name;
        if (IsOldFile(path, now) && unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

size_t NameMaxOf(const std::string& folder) {
    const long max = pathconf(folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? static_cast<size_t>(max) : kUsualNameMax;
}
