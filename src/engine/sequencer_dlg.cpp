// The job sequence of a run: keyword, additional keyword, engine and page, as search URLs.
#include "engine/engine_table.h"
#include "engine/url_parts.h"
#include "shell/collect_dlg.h"
#include "text/code_page.h"
#include "text/gbk.h"

namespace {

// A word longer than a fetched URL may be (kMaxFetchUrlBytes) is taken only that far: its
// search URL is one the fetcher refuses either way, and the panes show the same beginning of it,
// but a keyword of megabytes no longer makes every job build and copy a URL three times its size
// while every worker waits for the cursor.
CString UpToUrlLimit(std::string_view word) {
    return CString(word.data(), gbk::CutAtBoundary(word.data(), word.size(), kMaxFetchUrlBytes));
}

// The word at the index, as far as UpToUrlLimit takes it, or the empty text outside the list.
CString EntryOrEmpty(const CStringArray& list, int index) {
    if (index < 0 || index >= list.GetSize()) return CString();
    return UpToUrlLimit(list[index].view());
}

CString EntryOrEmpty(const PackedTextList& list, int index) {
    if (index < 0 || index >= list.GetSize()) return CString();
    return UpToUrlLimit(list[index]);
}

}  // namespace

// The caller holds m_csCursor for the whole call and while it reads the engine and page after it.
CString CCollectDlg::NextSearchUrl() {
    CString addition =
        m_additionIndex == -1 ? CString() : EntryOrEmpty(m_additionWords, m_additionIndex);
    CString keyword = EntryOrEmpty(m_keywords, m_keywordIndex);
    int engine = m_engines[m_engineIndex];

    // The page is the innermost counter, then the engine, then the additional keyword, then the
    // keyword. An empty engine list has no current engine, so no next one either.
    if (m_pageIndex + 1 < m_maxPages) {
        ++m_pageIndex;
    } else if (engine != kEngineNone && m_engines[m_engineIndex + 1] != kEngineNone) {
        m_pageIndex = 0;
        engine = m_engines[++m_engineIndex];
    } else if (m_additionIndex + 1 < m_additionWords.GetSize()) {
        m_pageIndex = 0;
        m_engineIndex = 0;
        engine = m_engines[0];
        addition = EntryOrEmpty(m_additionWords, ++m_additionIndex);
    } else if (m_keywordIndex + 1 < m_keywords.GetSize()) {
        m_pageIndex = 0;
        m_engineIndex = 0;
        m_additionIndex = -1;
        engine = m_engines[0];
        addition.Empty();
        keyword = EntryOrEmpty(m_keywords, ++m_keywordIndex);
    } else {
        return CString();  // exhausted: the cursor, counters and panes stay as they are
    }

    const CString query = addition.IsEmpty() ? keyword : keyword + " " + addition;
    const EngineEntry* entry = FindEngine(engine);
    const CString url = entry ? SearchUrl(*entry, m_options.requestProfile,
                                          m_options.hosts.Get(engine), query, m_pageIndex)
                              : CString();

    SetDlgItemInt(IDC_STATIC_SEARCHED, m_keywordIndex + 1);
    SetDlgItemInt(IDC_STATIC_REMAINING, m_keywords.GetSize() - m_keywordIndex - 1);
    SetStatusText(2, EngineName(engine) + "-" + query + FormatText("-%d", m_pageIndex + 1));
    SetStatusText(3, url);
    return url;
}

CString CCollectDlg::EngineName(int kind) const {
    const EngineEntry* engine = FindEngine(kind);
    return Gbk(engine ? engine->displayName : "未知搜索");
}

FindOrigin CCollectDlg::CurrentFindOrigin() const {
    FindOrigin origin;
    origin.engine = m_engines[m_engineIndex];
    origin.keyword = EntryOrEmpty(m_keywords, m_keywordIndex);
    if (m_additionIndex >= 0) origin.addition = EntryOrEmpty(m_additionWords, m_additionIndex);
    return origin;
}
