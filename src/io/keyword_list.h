// A keyword file's text as a list of keywords. The import and the restore of a progress file both
// read keyword files through here, so both count keywords alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/keyword_shard.h"
#include "platform/file_system.h"
#include "text/cstring.h"
#include "text/string_array.h"

// The keywords of a run in UTF-8, held as one buffer and the end of each keyword in it: a file of
// short lines costs a few bytes a keyword, not a heap string each. Never changed once made, so a
// run shares it with the front end that made it.
class KeywordList {
public:
    KeywordList() = default;
    // Every line of the UTF-8 text that is not empty, in order. A line ends at CR LF or at a lone
    // LF (files written on Linux); a lone CR is part of its keyword, and nothing is trimmed.
    static KeywordList FromText(std::string_view utf8);
    static KeywordList FromWords(const std::vector<std::string>& utf8Words);

    size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    std::string_view operator[](size_t i) const;
    // The keywords of one shard, in list order.
    KeywordList OfShard(KeywordShard shard) const;

private:
    void Add(std::string_view word);

    std::string m_text;  // the keywords back to back
    // Where each ends in m_text: a file is at most 1 GiB, and no more than 1.5 GiB in UTF-8.
    std::vector<uint32_t> m_ends;
};

// A keyword file as read: its keywords, or why it could not be read.
struct KeywordFileRead {
    KeywordList keywords;
    std::string failure;  // the system's reason (UTF-8); empty when the file was read
};

// The keywords of the file at a path in the file system's encoding, decoded as
// DecodeTextFileToUtf8 says.
KeywordFileRead ReadKeywordFile(const std::string& fsPath);

// Empties the list, then appends every line that is not empty, in order, as KeywordList does.
// Returns the number of keywords.
int SplitKeywords(CStringArray& list, const CString& text);

// The keywords of the file at a code-page-936 path; none when it cannot be read, and then
// `failure` (when given) names the file and why.
CStringArray LoadKeywordFile(const CString& path, FileReadFailure* failure = nullptr);
