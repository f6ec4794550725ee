// Why a call of the system failed, as a user of this program reads it.
#pragma once

#include <string>

// Why a file that is a folder, a device or a named pipe where a regular file was wanted is refused.
inline constexpr const char* kNotRegularFile = "不是普通文件";

// The reason for an error number: Chinese for the reasons a user meets with files (a missing
// file, a permission, a full disk and the like), otherwise the system's own text. UTF-8.
std::string SystemErrorText(int errorNumber);

// The Chinese reason for an error number, or nullptr when it has none.
const char* ChineseErrorText(int errorNumber);
