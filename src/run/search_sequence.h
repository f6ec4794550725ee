// The search sequence of a run: every keyword from the start position, alone and then with each
// additional keyword in order; for each of these every engine in the run's order; for each engine
// the pages from 0. The page is the innermost counter, then the engine, then the additional
// keyword, then the keyword. Not thread-safe: the run draws from it under its own lock.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_table.h"
#include "io/keyword_list.h"

// One position of the sequence and its search URL.
struct SequenceStep {
    int keyword = 0;           // index in the keyword list
    int addition = -1;         // index in the additional keywords; -1: the keyword alone
    int engine = kEngineNone;  // EngineKind; none when the run has no engine
    int page = 0;              // from 0
    std::string keywordText;   // UTF-8, cut at kMaxFetchUrlBytes
    std::string additionText;  // UTF-8, cut likewise; empty with the keyword alone
    CString url;               // empty without an engine

    // The keyword, or the keyword, a space and the additional keyword.
    std::string Query() const {
        return addition < 0 ? keywordText : keywordText + " " + additionText;
    }
};

class SearchSequence {
public:
    // An empty sequence.
    SearchSequence() = default;
    SearchSequence(std::shared_ptr<const PackedTextList> keywords, std::vector<std::string> additions,
                   std::vector<int> engines, int pagesPerKeyword, int startKeyword,
                   RequestProfile profile, EngineHosts hosts);

    // The next position, or nothing once the sequence is exhausted (and at every later call).
    // Without an engine every position gives an empty URL, and the page still moves on.
    std::optional<SequenceStep> Next();

    // The keyword of the current position: the start keyword before the first step, and the last
    // keyword searched once the sequence is exhausted.
    int KeywordIndex() const { return m_keywordIndex; }
    int KeywordCount() const;

private:
    std::string Word(const std::string_view& word) const;
    std::string KeywordAt(int index) const;
    std::string AdditionAt(int index) const;
    int EngineAt(size_t index) const;

    std::shared_ptr<const PackedTextList> m_keywords;
    std::vector<std::string> m_additions;
    std::vector<int> m_engines;
    int m_maxPages = 0;
    RequestProfile m_profile = kDefaultRequestProfile;
    EngineHosts m_hosts;
    int m_pageIndex = -1;
    size_t m_engineIndex = 0;
    int m_keywordIndex = 0;
    int m_additionIndex = -1;
};
