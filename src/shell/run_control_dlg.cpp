// Start and Stop: the controls become the run's settings, and the collector runs it.
#include "engine/thread_count.h"
#include "io/output_naming.h"
#include "io/run_output.h"
#include "platform/file_system.h"
#include "run/run_progress.h"
#include "shell/collect_dlg.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace {

StartOutcome OutcomeOf(const RunError& error) {
    switch (error.kind) {
        case RunError::kNoKeywords:
            return StartOutcome::NoKeywords;
        case RunError::kOutputFile:
            return StartOutcome::OutputNotOpened;
        case RunError::kCaFile:
        case RunError::kRequestLog:
        case RunError::kRunning:
            break;
    }
    return StartOutcome::RequestsRefused;
}

RequestSettings RequestsOf(const CollectOptions& options) {
    RequestSettings requests;
    requests.profile = options.requestProfile;
    requests.hosts = options.hosts;
    requests.fetch = options.fetch;
    requests.searchIntervalMs = options.searchIntervalMs;
    requests.backOff = options.backOff;
    requests.logFile = options.logFile;
    requests.bodyBudgetMiB = options.bodyBudgetMiB;
    return requests;
}

}  // namespace

void CCollectDlg::OnStart() {
    (void)StartRun();
}

RunSettings CCollectDlg::RunSettingsFromControls() {
    RunSettings settings;
    {
        std::lock_guard<CCriticalSection> cursor(m_csCursor);
        settings.keywords = m_keywords;
        settings.startKeyword = m_restored ? m_keywordIndex : 0;
        settings.keywordFilePath = m_keywordFilePath;
        settings.shard = m_shard;
    }
    CStringArray additions;
    SplitText(additions, GetDlgItemText(IDC_EDIT_ADDITIONWORD), "\r\n");
    for (const CString& word : additions) settings.additions.push_back(Utf8(word));
    settings.engines = TickedEngines();
    settings.mode = IsDlgButtonChecked(IDC_RADIO_ONLYLIST) == 1 ? RunMode::kResultsPages
                                                                : RunMode::kLinkedPages;
    // The field keeps what the user typed; only the number of workers is bounded.
    settings.threads = WorkerCountFromText(GetDlgItemText(IDC_EDIT_THREADCOUNT));
    settings.pagesPerKeyword = PagesPerKeyword();
    settings.requests = RequestsOf(m_options);
    return settings;
}

StartOutcome CCollectDlg::StartRun() {
    if (KeywordCount() == 0) {
        m_surface.ShowMessage(RunErrorText(RunError{RunError::kNoKeywords, {}, {}}));
        return StartOutcome::NoKeywords;
    }
    // The network settings of the 网络设置 dialog become the run's first.
    ApplyNetworkChange();
    RunSettings settings = RunSettingsFromControls();
    if (!PrepareRunOutput(&settings.output)) return StartOutcome::OutputNotOpened;

    m_runEngines = settings.engines;
    m_runPages = ResultsPagesOf(settings);
    m_runKeywords = settings.keywords;
    {
        std::lock_guard<CCriticalSection> list(m_csList);
        m_mailCount = 0;
    }
    if (const std::optional<RunError> error = m_collector.Start(settings)) {
        m_surface.ShowMessage(RunErrorText(*error));
        return OutcomeOf(*error);
    }
    // Without an output file the format of the last run that had one is kept.
    if (settings.output.enabled) m_saveAsText = settings.output.asText;
    m_outputPath = settings.output.enabled
                       ? Gbk(OutputPathOf(settings.output.pathTemplate, (*settings.keywords)[0]))
                       : CString();
    // The field keeps the placeholder; the name the run really writes to is shown beside it.
    m_surface.SetTip(IDC_EDIT_OUTPUTPATH, OutputPathTip(m_outputPath));
    return StartOutcome::Started;
}

void CCollectDlg::OnStop() {
    SetStatusText(0, Gbk("等待停止..."));
    EnableDlgItem(IDC_BTN_STOP, false);
    m_collector.Stop();
}

bool CCollectDlg::ShutdownWorkers(std::chrono::milliseconds bound) {
    m_collector.Abort();
    return m_collector.Wait(bound);
}

void CCollectDlg::AbortTransfers() {
    m_collector.Abort();
}

RunCounts CCollectDlg::Counts() const {
    return m_collector.Snapshot().counts;
}

std::vector<int> CCollectDlg::RunEngines() const {
    return m_runEngines;
}

std::optional<PageVerdictNote> CCollectDlg::LastVerdict(int engine) const {
    return m_collector.LastVerdict(engine);
}

int CCollectDlg::ResumeKeywordIndex() {
    std::lock_guard<CCriticalSection> cursor(m_csCursor);
    // A list imported during the run is not the run's: its position is the dialog's own.
    if (m_collector.Running() && m_keywords == m_runKeywords) return m_collector.ResumeKeyword();
    return m_keywordIndex;
}
