// The run's events as the dialog shows them: the workers pane, the job and URL panes with the
// keyword counters, the rows, the counts pane, pane 0's notices and the end of the run.
#include "engine/run_report.h"
#include "run/run_progress.h"
#include "run/run_texts.h"
#include "shell/collect_dlg.h"
#include "text/code_page.h"

namespace {

constexpr int kCountsPane = 4;
constexpr int kProgressPane = 5;

CString WorkerCountText(int count) {
    return FormatText("%d", count) + Gbk("线程");
}

}  // namespace

void CCollectDlg::RunStarted(const std::vector<int>&) {
    m_startTime = CTime::GetCurrentTime();
    m_runCounts = RunCounts();
    m_surface.SetTimerRunning(true);
    SetStatusText(0, Gbk("运行中..."));
    EnableDlgItem(IDC_BTN_START, false);
    EnableDlgItem(IDC_BTN_STOP, true);
    ShowRunStarted();
}

void CCollectDlg::WorkersChanged(int running) {
    SetStatusText(1, WorkerCountText(running));
}

void CCollectDlg::JobStarted(const JobNote& job) {
    if (job.kind == JobKind::kResultsPage) {
        SetDlgItemInt(IDC_STATIC_SEARCHED, job.keyword + 1);
        SetDlgItemInt(IDC_STATIC_REMAINING, job.keywordCount - job.keyword - 1);
        SetStatusText(2, Gbk(JobText(job)));
    }
    SetStatusText(3, job.url);
}

void CCollectDlg::Found(std::span<const Find> finds) {
    std::lock_guard<CCriticalSection> list(m_csList);
    m_list.AppendItems(m_findRows.Make(finds, m_mailCount + 1));
    m_mailCount += static_cast<int>(finds.size());
    SetDlgItemInt(IDC_STATIC_MAILCOUNT, m_mailCount);
}

void CCollectDlg::BackedOff(const BackOffNotice& notice) {
    SetStatusText(0, BackOffText(notice));
}

void CCollectDlg::OutputFailed(const std::string& place) {
    SetStatusText(0, WriteFailureText(Gbk(place)));
}

void CCollectDlg::CountsChanged(const RunCounts& counts) {
    m_statusBar.SetPaneTip(kCountsPane, CountsTipText(counts, m_runEngines));
    SetStatusText(kCountsPane, CountsPaneText(counts));
    m_runCounts = counts;
    ShowProgress();
}

void CCollectDlg::ShowProgress() {
    const CTimeSpan elapsed = CTime::GetCurrentTime() - m_startTime;
    SetStatusText(kProgressPane,
                  Gbk(ProgressText(ProgressOf(m_runPages, m_runCounts,
                                              std::chrono::seconds(elapsed.GetTotalSeconds())))));
}

// The one end of a run: the position a resumed run starts from, then what the user is told.
void CCollectDlg::RunEnded(const RunSummary& summary) {
    {
        std::lock_guard<CCriticalSection> cursor(m_csCursor);
        // A list imported during the run keeps its own position.
        if (m_keywords == m_runKeywords) m_keywordIndex = summary.resumeKeyword;
    }
    // Closing ends every transfer on purpose; that is nothing to tell.
    if (!summary.aborted) {
        const std::string message = EndOfRunMessage(summary);
        if (!message.empty()) m_surface.ShowMessage(Gbk(message));
    }
    CloseRun(summary);
    m_runsEnded.fetch_add(1);
}

void CCollectDlg::CloseRun(const RunSummary& summary) {
    m_surface.SetTimerRunning(false);
    SetStatusText(1, CString());
    SetStatusText(2, CString());
    SetStatusText(3, CString());
    SetStatusText(kProgressPane, CString());
    ShowRunEnded();
    EnableDlgItem(IDC_BTN_START, true);
    EnableDlgItem(IDC_BTN_STOP, false);
    // The field shows the name with its placeholder; the end of the run names the real file.
    // Finds the output file did not take are counted there, and told once in a message box
    // (which never waits: the window shows it when its thread gets to it).
    SetStatusText(0, summary.networkDown != NetworkFault::kNone
                         ? NetworkDownText(summary.networkDown)
                         : Gbk(EndOfRunText(summary)));
    if (summary.unwritten > 0)
        m_surface.ShowMessage(UnwrittenRecordsText(summary.unwritten) + Gbk("：") +
                              Gbk(summary.unwrittenPlace));
}
