// A file opened for appending, as the output file of a run needs it: created when missing, each
// piece handed to the operating system as it is written. The path is in the file system's
// encoding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens (creating) a regular file for appending; false for anything else, a folder or a
    // device included. Reading is asked for too, but a file that may only be written is taken.
    bool Open(const std::string& fsPath);
    bool IsOpen() const { return m_fd >= 0; }
    // The file's size now; nothing when it cannot be told.
    std::optional<uint64_t> Size() const;
    // The file's last byte; nothing when it is empty or may not be read.
    std::optional<char> LastByte() const;
    // Up to `count` bytes from the file's start; fewer when it is shorter or may not be read.
    std::string FirstBytes(size_t count) const;
    // Writes all of `data` at the end, going on after interrupted or partial writes.
    bool Append(std::string_view data);
    void Close();

private:
    int m_fd = -1;
};
