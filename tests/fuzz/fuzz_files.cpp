// The readers of files a user hands the program: progress files, Setting.ini, keyword files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "io/keyword_list.h"
#include "io/progress_format.h"
#include "io/text_file.h"
#include "platform/profile.h"
#include "text/code_page.h"

namespace {

void CheckProgress(std::string_view bytes) {
    auto progress = ParseProgressText(bytes);
    if (!progress) return;
    if (progress->keywordFilePath.IsEmpty()) std::abort();
    // What the writer composes reads back the same, unless the path itself holds "keyindex=":
    // the first occurrence of a key counts, so such a path hides the index written after it.
    if (progress->keywordFilePath.FindAsciiNoCase("keyindex=") >= 0) return;
    auto again = ParseProgressText(
        ComposeProgressText(progress->keywordFilePath, progress->keyIndex).view());
    if (!again || again->keyIndex != progress->keyIndex ||
        !(again->keywordFilePath == progress->keywordFilePath) || !again->keywordsCleaned)
        std::abort();
}

// The input is a settings file; its last line, if short, is also a value to store in it.
void CheckProfile(std::string_view bytes) {
    for (int buffer : {1, 2, 256, 10240}) {
        CString v = ProfileValueFromText(bytes, "Velmora", "AdditionWord", "dflt", buffer);
        if (v.GetLength() > buffer - 1) std::abort();
        if (v.view().find('\0') != std::string_view::npos) std::abort();
    }
    std::string value(bytes.substr(bytes.find_last_of("\r\n") + 1));
    if (value.size() > 64) value = "100";
    const auto other = FindProfileValue(bytes, "Velmora", "AdditionWord");
    // Setting a key gives back exactly the value written and leaves every other key alone.
    const std::string written = SetProfileValue(bytes, "Velmora", "ThreadCount", value);
    const auto back = FindProfileValue(written, "velmora", "threadcount");
    if (!back || *back != value) std::abort();
    if (FindProfileValue(written, "Velmora", "AdditionWord") != other) std::abort();
}

void CheckKeywordFile(std::string_view bytes) {
    const std::string text = DecodeTextFileToUtf8(std::string(bytes));
    if (text.find('\0') != std::string::npos || !IsValidUtf8(text)) std::abort();
    const KeywordFile file = CleanKeywords(text, 0);
    const PackedTextList& keywords = file.keywords;
    // No keyword is empty or holds a line end. Every keyword is there once, and the old list's
    // first keyword maps to the first kept.
    std::set<std::string_view> seen;
    for (int i = 0; i < keywords.GetSize(); ++i) {
        if (keywords[i].empty() || keywords[i].find('\n') != std::string_view::npos) std::abort();
        if (!seen.insert(keywords[i]).second) std::abort();
    }
    if (file.positionOfUncleaned > 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckProgress(bytes);
    CheckProfile(bytes);
    CheckKeywordFile(bytes);
    return 0;
}
