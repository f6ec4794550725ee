// Start, Stop and the worker threads of a run.
#include <memory>
#include <system_error>
#include <thread>

#include "engine/engine_table.h"
#include "engine/page_fetcher.h"
#include "engine/page_harvest.h"
#include "engine/thread_count.h"
#include "shell/collect_dlg.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace {

constexpr std::chrono::milliseconds kShutdownPoll{2};

CString WorkerCountText(int count) {
    return FormatText("%d", count) + Gbk("线程");
}

// The next job of the search sequence, under the cursor lock; the scheduler holds its own lock.
std::optional<SearchJob> DrawFromCursor(CCollectDlg& dlg) {
    std::lock_guard<CCriticalSection> cursor(dlg.m_csCursor);
    SearchJob job;
    job.url = dlg.NextSearchUrl();
    if (job.url.IsEmpty()) return std::nullopt;
    job.engine = dlg.m_engines[dlg.m_engineIndex];
    job.page = dlg.m_pageIndex;
    job.keyword = dlg.m_keywordIndex;
    job.origin = std::make_shared<const FindOrigin>(dlg.CurrentFindOrigin());
    return job;
}

// Reads the result links and the verdict of a harvested results page with its engine's reader,
// and hands the verdict in.
ResultsPageReading ReadResults(CCollectDlg& dlg, const SearchJob& job, const PageFetcher& fetcher,
                               const FetchedResultsPage& fetched, int addressesFound) {
    const RequestProfile profile = fetcher.Context().profile;
    const EngineEntry* engine = FindEngine(job.engine);
    if (!engine) return ResultsPageReading();
    const int pageSize = UrlForm(*engine, profile).pageSize;
    ResultsPage page;
    page.body = fetched.body;
    page.charset = fetched.charset;
    page.finalUrl = fetched.finalUrl;
    page.status = fetched.status;
    page.text = &fetched.text;
    page.base = job.page * pageSize;
    page.count = pageSize;
    page.addressesFound = addressesFound;
    page.budget = fetcher.Context().fetch.budget;
    ResultsPageReading reading = engine->read(page);
    dlg.OnResultsPageRead(job.engine, page, reading);
    return reading;
}

// Fetches and harvests the result links of one results page, one after another, until the list
// ends or Stop is pressed. True when every link was fetched to its end: a results page is finished
// only when its linked pages are.
bool HarvestLinks(CCollectDlg& dlg, PageFetcher& fetcher, const SearchJob& job,
                  const std::vector<std::string>& links) {
    std::shared_ptr<const FindOrigin> origin;
    if (job.origin && !links.empty()) {
        FindOrigin linked = *job.origin;
        linked.linkedPage = true;
        origin = std::make_shared<const FindOrigin>(std::move(linked));
    }
    bool whole = true;
    for (const std::string& text : links) {
        if (dlg.m_stopRequested) return false;
        const CString link(text);
        dlg.SetStatusText(3, link);
        const FetchedLinkedPage page = fetcher.FetchLinked(link);
        dlg.ExtractMails(HarvestPage(page.body, page.charset), link, origin);
        dlg.OnLinkedPageFetched(link, page, fetcher.Context().log.get());
        whole = whole && page.failure != FetchFailure::kAborted;
    }
    return whole;
}

// Fetches the job's results page when its turn to be sent comes. `turn` tells whether it was
// sent at all.
FetchedResultsPage FetchInTurn(CCollectDlg& dlg, PageFetcher& fetcher, SearchJob& job,
                               SendTurn* turn) {
    *turn = SendTurn::kGo;
    return fetcher.FetchResults(job.url, job.engine, [&dlg, &job, turn] {
        *turn = dlg.m_scheduler.WaitToSend(job, dlg.m_stopRequested);
        return *turn == SendTurn::kGo;
    });
}

void RunJobs(CCollectDlg& dlg, PageFetcher& fetcher, bool resultPagesOnly) {
    const JobScheduler::Source draw = [&dlg] { return DrawFromCursor(dlg); };
    for (;;) {
        std::optional<SearchJob> job = dlg.m_scheduler.Take(draw, dlg.m_stopRequested);
        if (!job) return;
        SendTurn turn;
        FetchedResultsPage fetched = FetchInTurn(dlg, fetcher, *job, &turn);
        // Nothing was asked: the job is back in its engine's queue (or skipped), or, after Stop,
        // left unfinished.
        if (turn == SendTurn::kHeldBack) continue;
        if (turn == SendTurn::kStopped) return;
        // The engines mark the search words in their results; the readers of older markup want
        // the text without the tags. The harvest reads the body, where inline tags join anyway.
        fetched.text.Replace("<em>", "");
        fetched.text.Replace("</em>", "");
        const bool arrived = fetched.status >= 200 && fetched.status <= 299;
        const int found = dlg.ExtractMails(
            arrived ? HarvestPage(fetched.body, fetched.decidedCharset) : PageHarvest(), job->url,
            job->origin);
        const ResultsPageReading reading = ReadResults(dlg, *job, fetcher, fetched, found);
        // The back-off learns of a block before the links are followed, so that no other worker
        // asks the engine meanwhile.
        const bool askAgain =
            dlg.OnResultsPageDone(*job, fetched, reading, fetcher.Context().log.get());
        // A page cut off by Abort, or whose links Stop or Abort cut short, stays unfinished.
        bool whole = fetched.failure != FetchFailure::kAborted;
        if (!resultPagesOnly) whole = HarvestLinks(dlg, fetcher, *job, reading.links) && whole;
        if (!askAgain && whole) dlg.m_scheduler.Finish(*job);
        if (dlg.m_stopRequested) return;
    }
}

// The requests of the run the worker takes part in: the one Start made last, also for a worker
// that begins after a later Start.
std::shared_ptr<RequestContext> BeginWorker(CCollectDlg& dlg) {
    std::lock_guard<CCriticalSection> threads(dlg.m_csThreads);
    ++dlg.m_activeThreads;
    dlg.SetStatusText(1, WorkerCountText(dlg.m_activeThreads));
    return dlg.m_requestContext;
}

// The end-of-run steps; the caller holds m_csThreads.
void CloseRun(CCollectDlg& dlg) {
    dlg.Surface().SetTimerRunning(false);
    dlg.SetStatusText(1, CString());
    dlg.SetStatusText(2, CString());
    dlg.SetStatusText(3, CString());
    dlg.ShowRunEnded();
    dlg.EnableDlgItem(IDC_BTN_START, true);
    dlg.EnableDlgItem(IDC_BTN_STOP, false);
    // Finds the output file did not take are counted where the run's end is shown, and told once
    // in a message box (which never waits: the window shows it when its thread gets to it).
    const OutputLoss loss = dlg.LostOutput();
    if (loss.records == 0) {
        // The field shows the name with its placeholder; the end of the run names the real file.
        const CString written = dlg.WrittenOutput();
        dlg.SetStatusText(0, written.IsEmpty() ? Gbk("已停止!") : StoppedSavedText(written));
        return;
    }
    dlg.SetStatusText(0, Gbk("已停止! ") + UnwrittenRecordsText(loss.records));
    if (!dlg.m_unwrittenTold.exchange(true))
        dlg.Surface().ShowMessage(UnwrittenRecordsText(loss.records) + Gbk("：") + loss.where);
}

// The worker that brings the count back to 0 closes the run. The count can reach 0 before every
// worker of the run has begun; a later one then closes it again, with the same result.
void EndWorker(CCollectDlg& dlg) {
    std::lock_guard<CCriticalSection> threads(dlg.m_csThreads);
    --dlg.m_activeThreads;
    dlg.SetStatusText(1, WorkerCountText(dlg.m_activeThreads));
    if (dlg.m_activeThreads == 0) CloseRun(dlg);
}

void BuildEngines(CCollectDlg& dlg, const std::vector<int>& ticked) {
    size_t n = 0;
    for (; n < ticked.size() && n < std::size(dlg.m_engines) - 1; ++n) dlg.m_engines[n] = ticked[n];
    dlg.m_engines[n] = kEngineNone;
}

// Starts `count` detached workers. Each lowers m_launchedWorkers as its last act, so the count is
// raised for all of them before the first can run; the share of threads the system refuses to
// create is taken back, and when that leaves no worker of the run, the run ends here. Returns how
// many were started.
int LaunchWorkers(CCollectDlg& dlg, int count) {
    dlg.m_launchedWorkers.fetch_add(count);
    dlg.m_runWorkers.fetch_add(count);
    for (int i = 0; i < count; ++i) {
        try {
            std::thread(&CCollectDlg::WorkerMain, &dlg).detach();
        } catch (const std::system_error&) {
            if (dlg.m_runWorkers.fetch_sub(count - i) == count - i) dlg.EndRun();
            dlg.m_launchedWorkers.fetch_sub(count - i);
            return i;
        }
    }
    return count;
}

}  // namespace

void CCollectDlg::OnStart() {
    (void)StartRun();
}

StartOutcome CCollectDlg::StartRun() {
    if (m_keywords.IsEmpty()) {
        m_surface.ShowMessage(Gbk("请先导入关键字!"));
        return StartOutcome::NoKeywords;
    }
    {
        // The network settings of the 网络设置 dialog become the run's first: the requests are
        // prepared from them. The sequencer reads the profile under this lock.
        std::lock_guard<CCriticalSection> cursor(m_csCursor);
        ApplyNetworkChange();
    }
    // The files come first: when one cannot be opened the user has been told, and nothing else
    // may change.
    std::shared_ptr<RequestContext> requests = PrepareRequests();
    if (!requests) return StartOutcome::RequestsRefused;
    if (!PrepareRunOutput()) {
        if (requests->log) requests->log->Discard();
        return StartOutcome::OutputNotOpened;
    }

    const CString additionText = GetDlgItemText(IDC_EDIT_ADDITIONWORD);
    const std::vector<int> engines = TickedEngines();
    {
        // A late worker of the previous run may be reading the cursor and the lists right now.
        std::lock_guard<CCriticalSection> cursor(m_csCursor);
        m_maxPages = 8;
        SplitText(m_additionWords, additionText, "\r\n");
        if (m_markers.IsEmpty()) m_markers.Add("@");
        BuildEngines(*this, engines);
        m_stopRequested = false;
        if (!m_restored) m_keywordIndex = 0;
        m_additionIndex = -1;
        m_engineIndex = 0;
        m_pageIndex = -1;
    }
    {
        std::lock_guard<CCriticalSection> list(m_csList);
        m_mailCount = 0;
    }
    m_abortTransfers = false;
    BeginCounting(engines, requests);
    m_startTime = CTime::GetCurrentTime();
    m_surface.SetTimerRunning(true);
    SetStatusText(0, Gbk("运行中..."));
    EnableDlgItem(IDC_BTN_START, false);
    EnableDlgItem(IDC_BTN_STOP, true);
    ShowRunStarted();

    // The field keeps what the user typed; only the number of workers is bounded.
    const int wanted = WorkerCountFromText(GetDlgItemText(IDC_EDIT_THREADCOUNT));
    if (LaunchWorkers(*this, wanted) == 0) {
        // Not one thread could be created, so no worker will close the run: close it here.
        std::lock_guard<CCriticalSection> threads(m_csThreads);
        if (m_activeThreads == 0) CloseRun(*this);
    }
    return StartOutcome::Started;
}

void CCollectDlg::OnStop() {
    SetStatusText(0, Gbk("等待停止..."));
    EnableDlgItem(IDC_BTN_STOP, false);
    m_stopRequested = true;
    m_scheduler.WakeAll();  // a worker waiting for its engine's turn ends now
}

unsigned CCollectDlg::WorkerMain(CCollectDlg* dlg) {
    const std::shared_ptr<RequestContext> requests = BeginWorker(*dlg);
    const bool resultPagesOnly = dlg->IsDlgButtonChecked(IDC_RADIO_ONLYLIST) == 1;
    if (!dlg->m_stopRequested && requests) {
        PageFetcher fetcher(requests);
        RunJobs(*dlg, fetcher, resultPagesOnly);
    }
    // The run ends with its last worker, before that worker's count is down, so that no Start
    // can come between.
    if (dlg->m_runWorkers.fetch_sub(1) == 1) dlg->EndRun();
    EndWorker(*dlg);
    // From here on the dialog may be gone.
    dlg->m_launchedWorkers.fetch_sub(1);
    return 0;
}

bool CCollectDlg::ShutdownWorkers(std::chrono::milliseconds bound) {
    m_stopRequested = true;
    m_abortTransfers = true;
    m_scheduler.WakeAll();
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // Polled rather than signalled: a worker must not touch the dialog, not even a condition
    // variable of it, once its count is down.
    while (m_launchedWorkers.load() > 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kShutdownPoll);
    }
    return true;
}
