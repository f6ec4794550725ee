// Where the workers hand in what each results page turned out to be.
#include "shell/collect_dlg.h"

// Unknown engine numbers are dropped before locking. The note replaces whatever was stored for
// that engine, so only its latest page is kept. m_verdictsMutex guards m_lastVerdicts against
// LastVerdict on another thread.
void CCollectDlg::OnResultsPageRead(int engine, const ResultsPage& page,
                                    const ResultsPageReading& reading) {
    if (!FindEngine(engine)) return;
    PageVerdictNote note{reading.verdict, reading.reason, page.status,
                         static_cast<int>(reading.links.size())};
    std::lock_guard<std::mutex> lock(m_verdictsMutex);
    m_lastVerdicts[engine] = std::move(note);
}

std::optional<PageVerdictNote> CCollectDlg::LastVerdict(int engine) const {
    if (!FindEngine(engine)) return std::nullopt;
    std::lock_guard<std::mutex> lock(m_verdictsMutex);
    return m_lastVerdicts[engine];
}
