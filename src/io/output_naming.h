// The output file's name.
#pragma once

#include <string>

#include "text/cstring.h"

// A keyword made safe to stand in a file name: each single-byte "/", "\" and control character
// becomes "_" (a "\" that is the second byte of a double-byte character stays), and the keywords
// "." and ".." become "_", so that no keyword can move the output file to another folder.
CString SafeFileNamePart(const CString& keyword);

// The folder of the default output path, ending with a separator: the executable's folder
// (`appDir`, code page 936) when files can be created there, else the user's home folder (given
// in the file system's encoding). The executable's folder is also kept when the home folder is
// unknown or cannot be named in code page 936.
CString DefaultOutputFolder(const CString& appDir, const std::string& homeFolder);
