// The requests of a run, what they came to, and the one end of the run.
#include <optional>

#include "engine/ca_bundle.h"
#include "engine/certificate_store.h"
#include "engine/network_share.h"
#include "engine/page_fetcher.h"
#include "engine/run_report.h"
#include "platform/file_system.h"
#include "shell/collect_dlg.h"
#include "text/code_page.h"

namespace {

// The status-bar pane that shows the counts and carries their tooltip; back-off notices go to pane
// 0.
constexpr int kCountsPane = 4;

CString PathText(const std::string& fsPath) {
    return Gbk(fsPath);
}

// A browser-profile run reads the certificates it trusts once for all its connections; without
// a store libcurl reads the files as usual.
void ShareTrust(FetchOptions& fetch) {
    // Only browser-profile runs build a shared store. It prefers the bundle already in memory and
    // otherwise reads the system bundle. If there is no system path or the read fails,
    // certificates is left as it was.
    if (!fetch.browser) return;
    if (fetch.caBundle) {
        fetch.certificates = CertificateStore::FromPem(*fetch.caBundle);
        return;
    }
    std::string system;
    const std::string path = SystemCaBundlePath();
    if (!path.empty() && ReadWholeFile(path, &system))
        fetch.certificates = CertificateStore::FromPem(system);
}

// The certificates of the run: the system's and the extra file's, read once for all workers.
bool AddTrust(RequestContext& context, ControlSurface& surface) {
    // With no extra file, the system certificates alone are shared. With one, it is combined with
    // the system bundle, and a read failure is shown and makes preparation fail.
    const std::string& caFile = context.fetch.caFile;
    if (caFile.empty()) {
        ShareTrust(context.fetch);
        return true;
    }
    std::string reason;
    std::optional<std::string> bundle = CombinedCaBundle(SystemCaBundlePath(), caFile, &reason);
    if (!bundle) {
        surface.ShowMessage(Gbk("无法读取CA证书文件：") + PathText(caFile) + Gbk("（") +
                            Gbk(reason) + Gbk("）"));
        return false;
    }
    // Without a scratch file the text itself serves, only more slowly.
    context.fetch.caBundleFile = MakeScratchFile("velmora-ca-", *bundle);
    // The scratch file is written from *bundle before the text is moved into caBundle.
    context.fetch.caBundle = std::make_shared<const std::string>(std::move(*bundle));
    ShareTrust(context.fetch);
    return true;
}

// An empty log path means no log and no error; the log is attached only once it has opened.
bool AddLog(RequestContext& context, const std::string& logFile, ControlSurface& surface) {
    if (logFile.empty()) return true;
    auto log = std::make_shared<RequestLog>();
    std::string reason;
    if (!log->Open(logFile, &reason)) {
        surface.ShowMessage(Gbk("无法写入请求日志文件：") + PathText(logFile) + Gbk("（") +
                            Gbk(reason) + Gbk("）"));
        return false;
    }
    context.log = std::move(log);
    return true;
}

// This starts from the user's back-off settings. Only the browser profile waits between searches
// and backs off: searchIntervalMs 3000 gives 3000 ms for it and 0 ms for any other profile.
PacingRules RulesFor(const CollectOptions& options) {
    PacingRules rules = options.backOff;
    const bool browser = options.requestProfile == RequestProfile::kBrowser;
    rules.interval = browser ? std::chrono::milliseconds(options.searchIntervalMs)
                             : std::chrono::milliseconds(0);
    rules.backOff = browser;
    return rules;
}

// Blocks and failures are told apart for the scheduler; read, no-results and unrecognised pages
// all count as answered.
JobAnswer AnswerOf(PageOutcome outcome) {
    switch (outcome) {
        case PageOutcome::kBlocked:
            return JobAnswer::kBlocked;
        case PageOutcome::kFailed:
            return JobAnswer::kNoAnswer;
        default:
            return JobAnswer::kAnswered;
    }
}

}  // namespace

// Builds a fresh context for each run. abort points at the dialog's flag so that closing can end
// transfers. The body budget is MiB shifted by 20 bits: 64 becomes 67108864 bytes. Returns nullptr
// after AddTrust or AddLog has already shown its message.
std::shared_ptr<RequestContext> CCollectDlg::PrepareRequests() {
    auto context = std::make_shared<RequestContext>();
    context->profile = m_options.requestProfile;
    context->fetch = m_options.fetch;
    context->fetch.abort = &m_abortTransfers;
    context->fetch.browser = context->profile == RequestProfile::kBrowser;
    context->fetch.budget =
        std::make_shared<BodyBudget>(static_cast<size_t>(m_options.bodyBudgetMiB) << 20);
    if (context->fetch.browser) context->fetch.share = std::make_shared<NetworkShare>();
    if (!AddTrust(*context, m_surface) || !AddLog(*context, m_options.logFile, m_surface))
        return nullptr;
    return context;
}

void CCollectDlg::BeginCounting(const std::vector<int>& engines,
                                std::shared_ptr<RequestContext> requests) {
    // The counts and the engine list are replaced under one lock, so Counts never pairs old counts
    // with the new engines.
    m_scheduler.Reset(RulesFor(m_options), engines);
    {
        std::lock_guard<std::mutex> lock(m_countsMutex);
        m_counts = RunCounts();
        m_runEngines = engines;
    }
    {
        std::lock_guard<CCriticalSection> threads(m_csThreads);
        m_requestContext = std::move(requests);
    }
    // Both panes start from empty counts, showing zeros for the new run.
    m_statusBar.SetPaneTip(kCountsPane, CountsTipText(RunCounts(), engines));
    SetStatusText(kCountsPane, CountsPaneText(RunCounts()));
}

// Copies the counts under their lock, then adds skipped and given-up from the scheduler, then the
// finds. Each source is read on its own, so the snapshot is not taken at one instant.
RunCounts CCollectDlg::Counts() const {
    RunCounts counts;
    std::vector<int> engines;
    {
        std::lock_guard<std::mutex> lock(m_countsMutex);
        counts = m_counts;
        engines = m_runEngines;
    }
    for (int engine : engines) {
        counts.engines[static_cast<size_t>(engine)].skipped = m_scheduler.Skipped(engine);
        counts.engines[static_cast<size_t>(engine)].givenUp = m_scheduler.GivenUp(engine);
    }
    // The list lock is taken alone, as everywhere.
    const_cast<CCriticalSection&>(m_csList).Lock();
    counts.finds = m_mailCount;
    const_cast<CCriticalSection&>(m_csList).Unlock();
    return counts;
}

std::vector<int> CCollectDlg::RunEngines() const {
    std::lock_guard<std::mutex> lock(m_countsMutex);
    return m_runEngines;
}

bool CCollectDlg::OnResultsPageDone(const SearchJob& job, const FetchedResultsPage& fetched,
                                    const ResultsPageReading& reading, RequestLog* log) {
    // The page is counted before the scheduler judges it and before the panes are redrawn, so the
    // panes already include it. The log write and Judge run outside the counts lock.
    const PageOutcome outcome = ResultsOutcome(fetched, reading.verdict);
    {
        std::lock_guard<std::mutex> lock(m_countsMutex);
        // No block kind is passed here, so the default kOther applies, both in the counts and in
        // the log name.
        CountResultsPage(m_counts, job.engine, outcome, fetched.failure);
    }
    if (log)
        log->Write(EngineName(job.engine), job.url.view(),
                   OutcomeLogName(outcome, reading.verdict, fetched.failure), fetched.status,
                   fetched.bytes, fetched.elapsed);
    BackOffNotice notice;
    const bool again = m_scheduler.Judge(job, AnswerOf(outcome), &notice);
    if (notice.kind != BackOffNotice::kNone) SetStatusText(0, BackOffText(notice));
    // Returns what the scheduler's Judge decided for this job.
    const RunCounts counts = Counts();
    m_statusBar.SetPaneTip(kCountsPane, CountsTipText(counts, RunEngines()));
    SetStatusText(kCountsPane, CountsPaneText(counts));
    return again;
}

void CCollectDlg::OnLinkedPageFetched(const CString& link, const FetchedLinkedPage& page,
                                      RequestLog* log) {
    {
        std::lock_guard<std::mutex> lock(m_countsMutex);
        // Any failure, including an abort, counts as linkedFailed.
        ++(page.failure == FetchFailure::kNone ? m_counts.linkedFetched : m_counts.linkedFailed);
    }
    if (log) {
        const CString who = Gbk("链接");
        // Each forwarding hop gets its own log line before the final one. The final line uses the
        // page's URL, or the link asked for when that URL is empty.
        for (const ForwardingHop& hop : page.forwarded)
            log->Write(who, hop.url, "forwarding", hop.status, hop.bytes, hop.elapsed);
        const char* outcome =
            page.failure == FetchFailure::kNone ? "fetched" : FetchFailureName(page.failure);
        log->Write(who, page.url.empty() ? link.view() : std::string_view(page.url), outcome,
                   page.status, page.bytes, page.lastElapsed);
    }
    const RunCounts counts = Counts();
    m_statusBar.SetPaneTip(kCountsPane, CountsTipText(counts, RunEngines()));
    SetStatusText(kCountsPane, CountsPaneText(counts));
}

int CCollectDlg::ResumeKeywordIndex() {
    // The cursor first, then the scheduler, never both at once: a page the cursor has handed
    // out is counted unfinished before the scheduler's lock is let go.
    m_csCursor.Lock();
    int index = m_keywordIndex;
    m_csCursor.Unlock();
    // An earlier unfinished keyword pulls the index back: with the cursor at 7 and keyword 5
    // unfinished, the run resumes at 5.
    if (const std::optional<int> earliest = m_scheduler.EarliestUnfinishedKeyword())
        index = std::min(index, *earliest);
    return index;
}

void CCollectDlg::EndRun() {
    const int resume = ResumeKeywordIndex();
    m_csCursor.Lock();
    // The cursor is only ever moved back, never forward.
    m_keywordIndex = std::min(m_keywordIndex, resume);
    m_csCursor.Unlock();

    std::shared_ptr<RequestContext> requests;
    {
        std::lock_guard<CCriticalSection> threads(m_csThreads);
        requests = m_requestContext;
    }
    // The context is taken under m_csThreads, and its log is closed before the final counts are
    // shown.
    if (requests && requests->log) requests->log->Close();
    m_csList.Lock();
    m_output.DiscardIfUnused();
    m_csList.Unlock();

    const RunCounts counts = Counts();
    const std::vector<int> engines = RunEngines();
    m_statusBar.SetPaneTip(kCountsPane, CountsTipText(counts, engines));
    SetStatusText(kCountsPane, CountsPaneText(counts));
    // Closing ends every transfer on purpose; that is nothing to tell.
    if (!m_abortTransfers) {
        const CString message = ReadNothingMessage(counts, engines);
        // Shown only when at least one engine of the run read nothing.
        if (!message.IsEmpty()) m_surface.ShowMessage(message);
    }
    // Counted last, after the panes and any message.
    m_runsEnded.fetch_add(1);
}
