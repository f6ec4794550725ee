// Files as the core sees them. Paths inside the core are code-page-936 texts; the file system
// names files in UTF-8, so every open converts the path at this edge. Functions taking a
// std::string path expect it in the file system's encoding already.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/system_error.h"
#include "text/cstring.h"

// The file system's (UTF-8) name of a code-page-936 path.
std::string FsPath(const CString& path936);

// The largest file read whole: a keyword, progress or settings file beyond it is refused.
inline constexpr uint64_t kMaxReadFileBytes = uint64_t{1} << 30;

// Why a file could not be read when the memory ran out while reading it (UTF-8).
inline constexpr const char* kOutOfMemory = "内存不足";

// The whole content of a regular file of at most kMaxReadFileBytes. Opening never blocks, so a
// named pipe or a device is refused like a missing file: false, with `reason` (when given) set to
// the system's text of the error, "不是普通文件" (also for a file that reports no size but has
// bytes, as those of /proc do), "超过1GiB" or kOutOfMemory (UTF-8).
bool ReadWholeFile(const std::string& fsPath, std::string* content, std::string* reason = nullptr);

// A file a handler could not read, and why: the path as the dialog holds it (code page 936) and
// the reason given by ReadWholeFile. An empty reason means nothing failed.
struct FileReadFailure {
    CString path;
    std::string reason;
    bool Failed() const { return !reason.empty(); }
};

// Replaces the file's content as one step: the data goes to a temporary file in the same folder
// (see platform/temp_files.h), which is flushed to the disk and renamed over the target, so a
// reader (or a program that died half-way) only ever sees the old content or the new one. An
// existing file keeps its permission bits; a symbolic link is followed, not replaced. Stale
// temporaries that dead writers left in the folder are removed first.
// - A target the user may not write (a read-only file), or that is not a regular file, is
//   refused, never renamed over.
// - A writable file in a folder where no file can be made is rewritten in place instead; its old
//   content is kept in memory and written back if the new content cannot be written.
// False when the data could not be stored; the target then holds its old content.
bool WriteFileAtomically(const std::string& fsPath, std::string_view data);

// Why a file could not be saved at `fsPath` by WriteFileAtomically, found without writing
// anything: the folder is missing or no folder, the name is too long for it, the target is no
// regular file ("不是普通文件") or may not be written, or the folder takes no new file. The
// system's text (UTF-8); empty when nothing stands in the way.
std::string SaveProblem(const std::string& fsPath);

// Called after the temporary file is complete and before it is renamed; returning false stops the
// write right there, as if the process had died at that point. An empty function removes it.
void SetBeforeRenameHookForTesting(std::function<bool(const std::string& tempPath)> hook);

// Creates a folder and any missing parents (mode 0700 for the ones it makes, as user
// configuration folders are); true when the folder exists afterwards.
bool MakeFolders(const std::string& fsPath);

// Whether this process may create files in the folder.
bool IsWritableFolder(const std::string& fsPath);

// The user's home folder, ending with "/"; empty if unknown.
std::string HomeFolder();

// Writes the whole buffer to a descriptor, going on after interrupted or partial writes.
bool WriteAll(int fd, std::string_view data);

// A file of this process's own in the system's folder for temporary files, readable by this user
// only, removed when the object ends.
class ScratchFile {
public:
    explicit ScratchFile(std::string fsPath) : m_path(std::move(fsPath)) {}
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// A scratch file holding `data`, its name beginning with `prefix`; null when it cannot be
// written, with `reason` (when given) the system's text.
std::unique_ptr<ScratchFile> MakeScratchFile(std::string_view prefix, std::string_view data,
                                             std::string* reason = nullptr);
