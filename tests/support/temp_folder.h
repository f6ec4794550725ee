// A folder of its own for one test, removed with everything in it when the test ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, without a trailing "/".
    const std::string& Path() const { return m_path; }
    // A path inside the folder (the name may hold "/").
    std::string File(std::string_view name) const;
    // Writes a file inside the folder, creating the folders on its way; returns its path.
    std::string Write(std::string_view name, std::string_view bytes) const;
    // The bytes of a file inside the folder; empty when it cannot be read.
    std::string Read(std::string_view name) const;
    bool Exists(std::string_view name) const;
    // Makes a named pipe inside the folder; returns its path.
    std::string MakeFifo(std::string_view name) const;
    // Makes a file of `size` bytes that takes no room on the disk (a hole); returns its path.
    std::string MakeSparse(std::string_view name, uint64_t size) const;

private:
    std::string m_path;
};
