// Start, Stop and the worker threads of a run.
#include <system_error>
#include <thread>

#include "engine/link_parse.h"
#include "engine/thread_count.h"
#include "shell/collect_dlg.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace {

constexpr int kBaiduLinksPerPage = 100;
constexpr uint16_t kHttpPort = 80;
constexpr std::chrono::milliseconds kShutdownPoll{2};

// One job as the cursor handed it out.
struct SearchJob {
    CString url;
    int engine = kEngineNone;
    int page = 0;
};

CString WorkerCountText(int count) {
    return FormatText("%d", count) + Gbk("线程");
}

CString Fetch(const CCollectDlg& dlg, const CString& url) {
    return FetchPage(url, "GET", nullptr, 0, nullptr, kHttpPort, dlg.m_options.fetch);
}

SearchJob TakeNextJob(CCollectDlg& dlg) {
    std::lock_guard<CCriticalSection> cursor(dlg.m_csCursor);
    SearchJob job;
    job.url = dlg.NextSearchUrl();
    job.engine = dlg.m_engines[dlg.m_engineIndex];
    job.page = dlg.m_pageIndex;
    return job;
}

// Fetches and harvests the result links of one results page, one after another, until the list
// ends or Stop is pressed.
void HarvestLinks(CCollectDlg& dlg, const CString& page, const SearchJob& job) {
    CStringArray links;
    int count = 0;
    if (job.engine == kEngineBaidu)
        count = ParseBaiduLinks(page, links, job.page * kBaiduLinksPerPage, kBaiduLinksPerPage);
    else if (job.engine == kEngineGoogleHk)
        count = ParseGoogleLinks(page, links);
    for (int i = 0; i < count && !dlg.m_stopRequested; ++i) {
        const CString& link = links[i];
        dlg.SetStatusText(3, link);
        dlg.ExtractMails(Fetch(dlg, link), link);
    }
}

void RunJobs(CCollectDlg& dlg, bool resultPagesOnly) {
    for (;;) {
        const SearchJob job = TakeNextJob(dlg);
        if (job.url.IsEmpty()) return;
        CString page = Fetch(dlg, job.url);
        // The engines mark the search words in their results; without the tags an address typed
        // as a search word is found whole.
        page.Replace("<em>", "");
        page.Replace("</em>", "");
        dlg.ExtractMails(page, job.url);
        if (!resultPagesOnly) HarvestLinks(dlg, page, job);
        if (dlg.m_stopRequested) return;
    }
}

void BeginWorker(CCollectDlg& dlg) {
    std::lock_guard<CCriticalSection> threads(dlg.m_csThreads);
    ++dlg.m_activeThreads;
    dlg.SetStatusText(1, WorkerCountText(dlg.m_activeThreads));
}

// The end-of-run steps; the caller holds m_csThreads.
void CloseRun(CCollectDlg& dlg) {
    dlg.Surface().SetTimerRunning(false);
    dlg.SetStatusText(1, CString());
    dlg.SetStatusText(2, CString());
    dlg.SetStatusText(3, CString());
    dlg.EnableDlgItem(IDC_BTN_START, true);
    dlg.EnableDlgItem(IDC_BTN_STOP, false);
    dlg.SetStatusText(0, Gbk("已停止!"));
}

// The worker that brings the count back to 0 closes the run. The count can reach 0 before every
// worker of the run has begun; a later one then closes it again, with the same result.
void EndWorker(CCollectDlg& dlg) {
    std::lock_guard<CCriticalSection> threads(dlg.m_csThreads);
    --dlg.m_activeThreads;
    dlg.SetStatusText(1, WorkerCountText(dlg.m_activeThreads));
    if (dlg.m_activeThreads == 0) CloseRun(dlg);
}

void BuildEngines(CCollectDlg& dlg, bool baidu, bool google) {
    int n = 0;
    if (baidu) dlg.m_engines[n++] = kEngineBaidu;
    if (google) dlg.m_engines[n++] = kEngineGoogleHk;
    dlg.m_engines[n] = kEngineNone;
}

// Starts `count` detached workers. Each lowers m_launchedWorkers as its last act, so the count is
// raised for all of them before the first can run; the share of threads the system refuses to
// create is taken back. Returns how many were started.
int LaunchWorkers(CCollectDlg& dlg, int count) {
    dlg.m_launchedWorkers.fetch_add(count);
    for (int i = 0; i < count; ++i) {
        try {
            std::thread(&CCollectDlg::WorkerMain, &dlg).detach();
        } catch (const std::system_error&) {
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
    // The output file comes first: when it cannot be opened the user has been told, and nothing
    // else may change.
    if (!PrepareRunOutput()) return StartOutcome::OutputNotOpened;

    const CString additionText = GetDlgItemText(IDC_EDIT_ADDITIONWORD);
    const bool baidu = IsDlgButtonChecked(IDC_CHK_BAIDU) == 1;
    const bool google = IsDlgButtonChecked(IDC_CHK_GOOGLEHK) == 1;
    {
        // A late worker of the previous run may be reading the cursor and the lists right now.
        std::lock_guard<CCriticalSection> cursor(m_csCursor);
        m_maxPages = 8;
        SplitText(m_additionWords, additionText, "\r\n");
        if (m_markers.IsEmpty()) m_markers.Add("@");
        BuildEngines(*this, baidu, google);
        m_stopRequested = false;
        if (!m_restored) m_keywordIndex = 0;
        m_additionIndex = -1;
        m_engineIndex = 0;
        m_pageIndex = -1;
    }
    {
        std::lock_guard<CCriticalSection> list(m_csList);
        m_mailCount = 0;
        m_listResetTold = false;
    }
    m_abortTransfers = false;
    m_startTime = CTime::GetCurrentTime();
    m_surface.SetTimerRunning(true);
    SetStatusText(0, Gbk("运行中..."));
    EnableDlgItem(IDC_BTN_START, false);
    EnableDlgItem(IDC_BTN_STOP, true);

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
}

unsigned CCollectDlg::WorkerMain(CCollectDlg* dlg) {
    BeginWorker(*dlg);
    const bool resultPagesOnly = dlg->IsDlgButtonChecked(IDC_RADIO_ONLYLIST) == 1;
    if (!dlg->m_stopRequested) RunJobs(*dlg, resultPagesOnly);
    EndWorker(*dlg);
    // From here on the dialog may be gone.
    dlg->m_launchedWorkers.fetch_sub(1);
    return 0;
}

bool CCollectDlg::ShutdownWorkers(std::chrono::milliseconds bound) {
    m_stopRequested = true;
    m_abortTransfers = true;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // Polled rather than signalled: a worker must not touch the dialog, not even a condition
    // variable of it, once its count is down.
    while (m_launchedWorkers.load() > 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kShutdownPoll);
    }
    return true;
}
