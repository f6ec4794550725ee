// The dialog object: its controls, initialisation, elapsed-time timer and closing.
#include "shell/collect_dlg.h"

#include "io/output_naming.h"
#include "platform/app_paths.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "shell/dialog_template.h"
#include "shell/settings.h"
#include "text/code_page.h"

namespace {

// How long closing waits for the workers before the process ends without them.
constexpr std::chrono::seconds kCloseBound{5};

}  // namespace

CCollectDlg::CCollectDlg(CollectOptions options)
    : m_list(m_surface), m_statusBar(m_surface), m_options(std::move(options)) {
    RegisterControls();
}

CCollectDlg::~CCollectDlg() {
    // The run reports into the fields below until it is over.
    m_collector.Abort();
    m_collector.Wait(std::chrono::milliseconds::max());
}

void CCollectDlg::RegisterControls() {
    for (const DialogControl& c : CollectDialogTemplate().controls) {
        if (c.id == IDC_STATIC) continue;
        m_surface.AddControl(c.id, ClassNameOf(c.kind), StyleOf(c.kind),
                             c.caption ? Gbk(c.caption) : CString(),
                             (c.flags & kFlagDisabled) == 0);
    }
}

bool CCollectDlg::OnInitDialog() {
    std::string dir = ExecutableDir();
    if (!GbkExact(dir, &m_appDir)) m_appDir = Gbk(dir);
    {
        std::lock_guard<CCriticalSection> cursor(m_csCursor);
        m_keywordIndex = 0;
        m_restored = false;
    }

    CheckDlgButton(IDC_CHK_BAIDU, 1);
    CheckDlgButton(IDC_CHK_SAVETOFILE, 1);
    CheckDlgButton(IDC_RADIO_ONLYLIST, 1);
    SetDlgItemText(IDC_EDIT_MAXPAGE, FormatText("%d", kDefaultPagesPerKeyword));
    SetDlgItemText(IDC_EDIT_THREADCOUNT, "1");

    // An installed program's folder is not writable: the results then go to the home folder.
    SetDlgItemText(IDC_EDIT_OUTPUTPATH, DefaultOutputFolder(m_appDir, HomeFolder()) +
                                            "#firstkeyword#_" +
                                            CTime::GetCurrentTime().Format("%Y-%m-%d.txt"));
    m_surface.SetTip(IDC_EDIT_OUTPUTPATH, OutputPathTip(CString()));
    CreateStatusBar();
    if (m_options.useSettingsFile) PersistSettings(*this, false);
    OnSaveToFileClicked();
    UpdateOutputExtension();
    return true;
}

void CCollectDlg::OnTimer(int timerId) {
    if (timerId != kElapsedTimerId) return;
    CTimeSpan elapsed = CTime::GetCurrentTime() - m_startTime;
    SetDlgItemText(IDC_STATIC_ELAPSED, ElapsedText(elapsed));
    ShowProgress();
}

void CCollectDlg::OnSaveToFileClicked() {
    const bool on = IsDlgButtonChecked(IDC_CHK_SAVETOFILE) == 1;
    EnableDlgItem(IDC_EDIT_OUTPUTPATH, on);
    EnableDlgItem(IDC_BTN_BROWSEOUTPUT, on);
    EnableDlgItem(IDC_RADIO_TXT, on);
    EnableDlgItem(IDC_RADIO_CSV, on);
}

bool CCollectDlg::QueryClose() {
    if (IsRunOver()) return true;
    return m_surface.AskYesNo(Gbk("正在运行，要停止并退出吗？"));
}

void CCollectDlg::OnClose() {
    const bool running = !IsRunOver();
    if (m_options.useSettingsFile) PersistSettings(*this, true);
    const bool ended = ShutdownWorkers(kCloseBound);
    // Saved also when a worker is stuck: the position never passes a page not yet done.
    if (running) SaveRunPosition();
    if (!ended) {
        // A worker is still inside a call the abort could not reach: keep what was found and end
        // the process here, so that nothing runs on a destroyed dialog.
        m_collector.CloseOutputForExit();
        if (m_options.beforeEndProcess) m_options.beforeEndProcess();
        EndProcessNow(0);
    }
}

void CCollectDlg::SaveRunPosition() {
    // A progress file of another keyword file is not this run's.
    if (m_progressFile.IsEmpty() || m_progressKeywordFile != m_keywordFilePath) return;
    if (SaveProgressTo(m_progressFile) == SaveProgressOutcome::Saved) return;
    // The window is about to close: a pane would not be seen.
    m_surface.ShowMessage(SaveProgressText(SaveProgressOutcome::CannotWrite) + "\r\n" +
                          m_progressFile);
}
