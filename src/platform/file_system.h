// Files as the core sees them. Paths inside the core are code-page-936 texts; the file system
// names files in UTF-8, so every open converts the path at this edge. Functions taking a
// std::string path expect it in the file system's encoding already.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "text/cstring.h"

// The file system's (UTF-8) name of a code-page-936 path.
std::string FsPath(const CString& path936);

// The whole content of a file; false when it cannot be opened or read (a folder included).
bool ReadWholeFile(const std::string& fsPath, std::string* content);

// Replaces the file's content as one step: the data goes to a temporary file in the same folder,
// which is flushed to the disk and renamed over the target, so a reader (or a program that died
// half-way) only ever sees the old content or the new one. An existing file keeps its permission
// bits; a symbolic link is followed, not replaced. False when any step failed; the target is
// then untouched.
bool WriteFileAtomically(const std::string& fsPath, std::string_view data);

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
