// The main dialog: its controls, what a click on them does, and the run it starts. The run
// itself is a Collector (run/collector.h): Start turns the controls into the run's settings, and
// the run's events come back as panes, rows and message boxes. The dialog reads no control on a
// worker's behalf and keeps no state of a run but what it shows.
//
// Its members are defined in the dialog files of shell/, whose names end in "_dlg.cpp";
// tests/layer_rule.sh checks this list of which file defines which member (inline members are
// defined below):
//   shell/collect_dlg.cpp: CCollectDlg, ~CCollectDlg, RegisterControls, OnInitDialog, OnTimer,
//     OnSaveToFileClicked, QueryClose, OnClose, SaveRunPosition
//   shell/run_controls_dlg.cpp: ShowRunStarted, ShowRunEnded
//   shell/status_bar_dlg.cpp: CreateStatusBar, SetStatusText
//   shell/engine_controls_dlg.cpp: TickedEngines, EngineName
//   shell/network_settings_dlg.cpp: CurrentNetworkSettings, ChangeNetworkSettings,
//     ApplyNetworkChange, PagesPerKeyword
//   shell/run_control_dlg.cpp: OnStart, StartRun, RunSettingsFromControls, OnStop,
//     ShutdownWorkers, AbortTransfers, Counts, RunEngines, LastVerdict, ResumeKeywordIndex
//   shell/run_events_dlg.cpp: RunStarted, WorkersChanged, JobStarted, Found, BackedOff,
//     OutputFailed, CountsChanged, ShowProgress, RunEnded, CloseRun
//   shell/keyword_import_dlg.cpp: ChooseKeywordFile, OnImportKeywords, ImportKeywordsFrom,
//     SetKeywords, KeywordCount, Keyword
//   shell/result_list_dlg.cpp: AddResultRow, OnResultDblClk
//   shell/progress_file_dlg.cpp: ChooseProgressFile, OnSaveProgress, SaveProgressTo,
//     OnLoadProgress, RestoreProgressFrom
//   shell/output_naming_dlg.cpp: UpdateOutputExtension, ChooseOutputFile, OnBrowseOutputPath,
//     PrepareRunOutput
//
// Threads: the handlers run on the user-interface thread; the run's events arrive on its own
// threads, one at a time (run/run_listener.h), and touch only the control surface and the fields
// marked below with their lock.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/engine_table.h"
#include "engine/run_counts.h"
#include "io/file_outcomes.h"
#include "io/keyword_list.h"
#include "io/keyword_shard.h"
#include "platform/clock.h"
#include "platform/control_facades.h"
#include "platform/control_surface.h"
#include "platform/critical_section.h"
#include "platform/file_system.h"
#include "run/collector.h"
#include "shell/collect_options.h"
#include "shell/desktop_state.h"
#include "shell/find_rows.h"
#include "shell/network_settings.h"
#include "shell/resource.h"
#include "text/cstring.h"

// What a press of Start did. A refusal has told the user why, in a message box: no keywords, an
// output file that cannot be opened, or a request setting that cannot be used (a CA file that
// cannot be read, a request log that cannot be written).
enum class StartOutcome { Started, NoKeywords, OutputNotOpened, RequestsRefused };

class CCollectDlg : public RunListener {
public:
    explicit CCollectDlg(CollectOptions options = CollectOptions());
    // Ends a run still going on and waits for it.
    ~CCollectDlg() override;
    CCollectDlg(const CCollectDlg&) = delete;
    CCollectDlg& operator=(const CCollectDlg&) = delete;

    // ---- window level --------------------------------------------------------------------------
    virtual bool OnInitDialog();
    virtual void OnOK() {}
    virtual void OnCancel() {}
    // Whether the window may close: during a run only when the user agrees to stop it.
    bool QueryClose();
    // Saves the settings and ends a running run; a run that was restored from or saved to a
    // progress file has its position saved there.
    void OnClose();
    void OnTimer(int timerId);
    void OnSaveToFileClicked();

    // ---- status bar ----------------------------------------------------------------------------
    void CreateStatusBar();
    void SetStatusText(int pane, CString text);

    // ---- the controls a run fixes at Start ------------------------------------------------------
    // The engines, the mode, the output and its format, the additional keywords and the thread
    // count are taken at Start: disabled while the run goes, enabled again at its end. Start also
    // shows the run's address count from 0.
    void ShowRunStarted();
    void ShowRunEnded();

    // ---- the run -------------------------------------------------------------------------------
    void OnStart();
    // Start's work, with what came of it.
    StartOutcome StartRun();
    // The run's settings as the controls give them now.
    RunSettings RunSettingsFromControls();
    void OnStop();
    // Ends the run (its transfers in flight too) and waits, at most `bound`, until it is over.
    // Returns false when the bound passed first.
    bool ShutdownWorkers(std::chrono::milliseconds bound);
    // No thread of a run is left that could still touch the dialog; every row a run found has
    // been added by then.
    bool IsRunOver() const { return !m_collector.Running(); }
    // Ends every transfer in flight at once; each gives what arrived so far.
    void AbortTransfers();
    // The counts of the current run, or of the last one once it has ended.
    RunCounts Counts() const;
    // The engines of the current or last run, in kind order.
    std::vector<int> RunEngines() const;
    // How many runs have ended since the dialog was made.
    int RunsEnded() const { return m_runsEnded.load(); }
    // The last reading handed in for an engine kind; nothing before the first one.
    std::optional<PageVerdictNote> LastVerdict(int engine) const;
    // The keyword a resumed run starts from: the running run's, else the one the last run or
    // restore left.
    int ResumeKeywordIndex();
    CString EngineName(int kind) const;
    // The engines whose check boxes are ticked, in kind order.
    std::vector<int> TickedEngines() const;

    // ---- the run's events (run/run_listener.h) -------------------------------------------------
    void RunStarted(const std::vector<int>& engines) override;
    void WorkersChanged(int running) override;
    void JobStarted(const JobNote& job) override;
    void Found(std::span<const Find> finds) override;
    void BackedOff(const BackOffNotice& notice) override;
    void OutputFailed(const std::string& place) override;
    void CountsChanged(const RunCounts& counts) override;
    void RunEnded(const RunSummary& summary) override;

    // ---- keyword sources -----------------------------------------------------------------------
    // Each file handler is the ask step (a file chooser; nothing happens on cancel) followed by
    // the do step, which front ends given a path call directly.
    CString ChooseKeywordFile();
    void OnImportKeywords();
    ImportOutcome ImportKeywordsFrom(const CString& path);
    // The file the last import or restore could not read, and why; nothing failed when its reason
    // is empty. The window shows the texts of a file that cannot be opened.
    const FileReadFailure& LastReadFailure() const { return m_readFailure; }
    // The keyword list as an import or a restore leaves it, set directly (UTF-8), without a file.
    void SetKeywords(const std::vector<std::string>& utf8Keywords);
    int KeywordCount() const;
    // The keyword at the index in code page 936, as the dialog shows it.
    CString Keyword(int index) const;

    // ---- results list --------------------------------------------------------------------------
    // Appends a numbered row and shows the count of rows added since Start.
    void AddResultRow(const CString& address, const CString& title, const CString& sourceUrl);
    void OnResultDblClk(int* result);

    // ---- progress file -------------------------------------------------------------------------
    CString ChooseProgressFile(bool save);
    void OnSaveProgress();
    SaveProgressOutcome SaveProgressTo(const CString& path);
    void OnLoadProgress();
    RestoreOutcome RestoreProgressFrom(const CString& path,
                                       ShardAdoption adoption = ShardAdoption::Keep);

    // ---- output file ---------------------------------------------------------------------------
    void UpdateOutputExtension();
    // The "..." button beside the output path: a save chooser for the output file, whose choice
    // becomes the path's text.
    CString ChooseOutputFile();
    void OnBrowseOutputPath();
    // Start's reading of the output controls into the run's settings: false, after telling the
    // user, when the typed path holds characters code page 936 lacks (no file is made under a
    // garbled name).
    bool PrepareRunOutput(OutputSettings* output);

    // ---- network settings ----------------------------------------------------------------------
    // What the 网络设置 dialog shows: the change waiting for the next Start, else the run's.
    NetworkSettings CurrentNetworkSettings() const;
    // Takes the dialog's settings for the next Start; false, after a message box saying why, when
    // one of them cannot be used (nothing changes then).
    bool ChangeNetworkSettings(const NetworkSettings& settings);
    // Start's step: a waiting change becomes the run's.
    void ApplyNetworkChange();
    // The results pages of each search, as the hidden MaxPage field holds them.
    int PagesPerKeyword() const;

    // ---- control access by identifier (the surface keeps the state) ----------------------------
    ControlSurface& Surface() { return m_surface; }
    const ControlSurface& Surface() const { return m_surface; }
    CString GetDlgItemText(int id) const { return m_surface.GetText(id); }
    void SetDlgItemText(int id, const CString& text) { m_surface.SetText(id, text); }
    void SetDlgItemInt(int id, int value) { m_surface.SetInt(id, value); }
    int IsDlgButtonChecked(int id) const { return m_surface.GetCheck(id); }
    void CheckDlgButton(int id, int state) { m_surface.SetCheck(id, state); }
    void EnableDlgItem(int id, bool enabled) { m_surface.Enable(id, enabled); }

    const CollectOptions& Options() const { return m_options; }

private:
    void RegisterControls();
    // The end-of-run steps of the panes and buttons.
    void CloseRun(const RunSummary& summary);
    // The progress pane from the last counts and the time the run has taken: with each change of
    // the counts and every second, so that the time left moves on through a long pause.
    void ShowProgress();
    // Closing's step: the position of the run goes to its progress file (see m_progressFile).
    void SaveRunPosition();
    void RememberProgressFile(const CString& path) {
        m_progressFile = path;
        m_progressKeywordFile = m_keywordFilePath;
    }

public:
    // The surface comes first: the list and status-bar handles below refer to it.
    ControlSurface m_surface;

    CListCtrl m_list;             // the results list, IDC_LIST_RESULT
    int m_hIcon = 128;            // the application icon resource
    CStatusBar m_statusBar;       // the five-pane status bar
    CCriticalSection m_csStatus;  // taken by SetStatusText
    CString m_appDir;             // the executable's folder, ending with a separator
    bool m_saveAsText = true;     // text format chosen at the last Start with a file
    CString m_outputPath;         // output file of the last Start; user-interface thread
    CTime m_startTime;            // start of the current or last run

    // The keywords and the position in them; m_csCursor, since the end of a run sets the position.
    mutable CCriticalSection m_csCursor;
    std::shared_ptr<const PackedTextList> m_keywords = std::make_shared<const PackedTextList>();
    CString m_keywordFilePath;  // path of the imported keyword file
    int m_keywordIndex = 0;     // where the next Start begins when m_restored is set
    bool m_restored = false;    // a progress file was restored
    // The share of the keyword file this dialog searches: always the whole list in the window
    // (only the console runs shards). Imports and restores keep only its keywords, and the
    // progress file names it and holds the index in the whole list.
    KeywordShard m_shard;

    // The rows added since the last Start, and the rows of the finds being added; m_csList.
    CCriticalSection m_csList;
    int m_mailCount = 0;
    FindRows m_findRows;

    // Settings file, search hosts and request profile (loaded from the settings), fetch bounds,
    // the closing hook.
    CollectOptions m_options;
    std::atomic<int> m_runsEnded{0};
    // The file the last import or restore could not read, and why (see LastReadFailure).
    FileReadFailure m_readFailure;
    // Kept in the settings file; read and written on the user-interface thread only.
    DesktopState m_desktop;
    // Network settings changed since the last Start; the user-interface thread only.
    std::optional<NetworkSettings> m_networkChange;
    // The progress file last saved to or restored from, with the keyword file it names: closing
    // during a run of that keyword file saves the run's position there. The user-interface thread
    // only.
    CString m_progressFile;
    CString m_progressKeywordFile;
    // The engines and keyword list of the current or last run; set by Start before the run.
    std::vector<int> m_runEngines;
    std::shared_ptr<const PackedTextList> m_runKeywords;
    long long m_runPages = 0;  // the results pages the run asks for at most
    RunCounts m_runCounts;     // as the run last told them

    // Last, so that it is the first to go: its run ends before any field it reports into.
    Collector m_collector{this};
};
