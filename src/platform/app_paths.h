// Where the program lives.
#pragma once

#include <string>

// The running executable's full path in the file system's encoding (UTF-8); empty if unknown.
std::string ExecutablePath();

// The folder of the executable, ending with "/"; empty if unknown.
std::string ExecutableDir();
