#include "run/search_sequence.h"

#include "engine/url_parts.h"
#include "text/code_page.h"

SearchSequence::SearchSequence(std::shared_ptr<const PackedTextList> keywords,
                               std::vector<std::string> additions, std::vector<int> engines,
                               int pagesPerKeyword, int startKeyword, RequestProfile profile,
                               EngineHosts hosts)
    : m_keywords(std::move(keywords)),
      m_additions(std::move(additions)),
      m_engines(std::move(engines)),
      m_maxPages(pagesPerKeyword),
      m_profile(profile),
      m_hosts(std::move(hosts)),
      m_keywordIndex(startKeyword) {}

int SearchSequence::KeywordCount() const {
    return m_keywords ? m_keywords->GetSize() : 0;
}

// A word longer than a fetched URL may be (kMaxFetchUrlBytes) is taken only that far: its search
// URL is one the fetcher refuses either way, and the panes show the same beginning of it, but a
// keyword of megabytes no longer makes every job build and copy a URL three times its size while
// every worker waits for the sequence.
std::string SearchSequence::Word(const std::string_view& word) const {
    return std::string(word.substr(0, Utf8CutAtBoundary(word, kMaxFetchUrlBytes)));
}

// The keyword at the index, or the empty text outside the list (a restored position that no
// longer fits it).
std::string SearchSequence::KeywordAt(int index) const {
    if (index < 0 || index >= KeywordCount()) return std::string();
    return Word((*m_keywords)[index]);
}

std::string SearchSequence::AdditionAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_additions.size()) return std::string();
    return Word(m_additions[static_cast<size_t>(index)]);
}

int SearchSequence::EngineAt(size_t index) const {
    return index < m_engines.size() ? m_engines[index] : kEngineNone;
}

std::optional<SequenceStep> SearchSequence::Next() {
    std::string addition = AdditionAt(m_additionIndex);
    std::string keyword = KeywordAt(m_keywordIndex);
    int engine = EngineAt(m_engineIndex);

    // An empty engine list has no current engine, so no next one either.
    if (m_pageIndex + 1 < m_maxPages) {
        ++m_pageIndex;
    } else if (engine != kEngineNone && EngineAt(m_engineIndex + 1) != kEngineNone) {
        m_pageIndex = 0;
        engine = EngineAt(++m_engineIndex);
    } else if (static_cast<size_t>(m_additionIndex + 1) < m_additions.size()) {
        m_pageIndex = 0;
        m_engineIndex = 0;
        engine = EngineAt(0);
        addition = AdditionAt(++m_additionIndex);
    } else if (m_keywordIndex + 1 < KeywordCount()) {
        m_pageIndex = 0;
        m_engineIndex = 0;
        m_additionIndex = -1;
        engine = EngineAt(0);
        addition.clear();
        keyword = KeywordAt(++m_keywordIndex);
    } else {
        return std::nullopt;  // exhausted: the position stays where it is
    }

    SequenceStep step;
    step.keyword = m_keywordIndex;
    step.addition = m_additionIndex;
    step.engine = engine;
    step.page = m_pageIndex;
    step.keywordText = std::move(keyword);
    step.additionText = std::move(addition);
    if (const EngineEntry* entry = FindEngine(engine))
        step.url = SearchUrlUtf8(*entry, m_profile, m_hosts.Get(engine), step.Query(), m_pageIndex);
    return step;
}
