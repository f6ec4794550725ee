// The output file's name.
#pragma once

#include <string>
#include <string_view>

#include "text/cstring.h"

// A keyword (UTF-8) made safe to stand in a file name: each "/", "\\" and control character
// becomes "_", and the keywords "." and ".." become "_", so that no keyword can move the output
// file to another folder. A keyword is cut between characters where its code-page-936 form would
// pass kMaxFileNameKeywordBytes (a character beyond the basic plane counting three): a file name
// holds at most 255 bytes of UTF-8, and a longer first keyword would make every Start fail.
std::string SafeFileNamePart(std::string_view keyword);

// 100 bytes of code page 936 are at most 150 bytes of UTF-8, which leaves room for the date, the
// extension and text of the user's own in the file name.
inline constexpr size_t kMaxFileNameKeywordBytes = 100;

// The folder of the default output path, ending with a separator: the executable's folder
// (`appDir`, code page 936) when files can be created there, else the user's home folder (given
// in the file system's encoding). The executable's folder is also kept when the home folder is
// unknown or cannot be named in code page 936.
CString DefaultOutputFolder(const CString& appDir, const std::string& homeFolder);

// The output field's tip: the file a run writes to, or, before a run that has one, what Start
// does with the placeholder.
CString OutputPathTip(const CString& runPath);
