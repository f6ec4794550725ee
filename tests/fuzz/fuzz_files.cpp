// The readers of files a user hands the program: progress files, Setting.ini, keyword files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "io/keyword_list.h"
#include "io/progress_format.h"
#include "io/text_file.h"
#include "platform/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (auto progress = ParseProgressText(bytes)) {
        if (progress->keywordFilePath.IsEmpty()) std::abort();
        // What the writer composes reads back the same.
        auto again = ParseProgressText(
            ComposeProgressText(progress->keywordFilePath, progress->keyIndex).view());
        if (progress->keywordFilePath.view().find("\r\n") == std::string_view::npos &&
            (!again || again->keyIndex != progress->keyIndex))
            std::abort();
    }

    for (int buffer : {1, 2, 256, 10240}) {
        CString v = ProfileValueFromText(bytes, "Velmora", "AdditionWord", "dflt", buffer);
        if (v.GetLength() > buffer - 1 && buffer > 1) std::abort();
    }
    // Setting a key keeps it readable with exactly the value written.
    std::string written = SetProfileValue(bytes, "Velmora", "ThreadCount", "100");
    auto value = FindProfileValue(written, "velmora", "threadcount");
    if (!value || *value != "100") std::abort();

    CString text = DecodeTextFileBytes(bytes);
    CStringArray keywords;
    SplitKeywords(keywords, text);
    for (const CString& k : keywords)
        if (k.IsEmpty()) std::abort();
    return 0;
}
