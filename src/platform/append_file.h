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
    // device included, and opening never waits (a named pipe without a reader). Reading is asked
    // for too, but a file that may only be written is taken.
    bool Open(const std::string& fsPath);
    bool IsOpen() const { return m_fd >= 0; }
    // The file's size now; nothing when it cannot be told.
    std::optional<uint64_t> Size() const;
    // The file's last byte; nothing when it is empty or may not be read.
    std::optional<char> LastByte() const;
    // Up to `count` bytes from the file's start; fewer when it is shorter or may not be read.
    std::string FirstBytes(size_t count) const;
    // How often a byte occurs in the whole file; nothing when it may not be read.
    std::optional<uint64_t> Count(char byte) const;
    // Writes all of `data` at the end, going on after interrupted or partial writes. When not all
    // of it could be written (a full disk), the part that was is taken back, so the file ends as
    // it did, and LastError() names the cause (an errno value).
    bool Append(std::string_view data);
    int LastError() const { return m_lastError; }
    // Closes the file, and removes it when this Open made it: for a file that could not be made
    // ready, so that a refused open leaves nothing behind.
    void Discard();
    void Close();

private:
    bool OpenExisting(const std::string& fsPath);

    int m_fd = -1;
    int m_lastError = 0;
    std::string m_createdPath;  // the file this Open made, if it did
};
