/*
 * Makes a uniquely named folder under the system temp directory, creates files, pipes and sparse
 * files inside it by relative name, and removes the whole tree in the destructor.
 */
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "velmora-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place; on failure the test is marked failed and the path
    // keeps the pattern.
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_path, ignored);
}

std::string TempFolder::File(std::string_view name) const {
    return m_path + "/" + std::string(name);
}

std::string TempFolder::Write(std::string_view name, std::string_view bytes) const {
    const std::string path = File(name);
    std::error_code ignored;
    fs::create_directories(fs::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
    return path;
}

std::string TempFolder::Read(std::string_view name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool TempFolder::Exists(std::string_view name) const {
    std::error_code error;  // a name too long for the folder names no file
    return fs::exists(File(name), error);
}

std::string TempFolder::MakeFifo(std::string_view name) const {
    const std::string path = File(name);
    if (mkfifo(path.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo failed for " << path;
    return path;
}

std::string TempFolder::MakeSparse(std::string_view name, uint64_t size) const {
    // Creating an empty file and truncating it upward leaves a hole: a size of 1073741824 gives a
    // file that reports that many bytes without any of them being written.
    const std::string path = Write(name, "");
    if (truncate(path.c_str(), static_cast<off_t>(size)) != 0)
        ADD_FAILURE() << "cannot size " << path;
    return path;
}
