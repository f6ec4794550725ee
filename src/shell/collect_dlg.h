// The main dialog: it owns every piece of state of the program for the life of the program, and
// every worker thread works on it.
//
// Its members are defined beside the parts they belong to, in the dialog files: the files whose
// names end in "_dlg.cpp". The layer rule: in text/, platform/, engine/ and io/ only the dialog
// files include anything of shell/ (this header alone) and nothing includes gui/ or cli/; every
// other file there holds logic that tests and fuzzers call without a dialog. tests/layer_rule.sh
// checks the rule and this list of which dialog file defines which member (inline members are
// defined below):
//   shell/collect_dlg.cpp: CCollectDlg, ~CCollectDlg, RegisterControls, OnInitDialog, OnTimer,
//     OnSaveToFileClicked, QueryClose, OnClose, SaveRunPosition
//   shell/run_controls_dlg.cpp: ShowRunStarted, ShowRunEnded
//   shell/status_bar_dlg.cpp: CreateStatusBar, SetStatusText
//   shell/engine_controls_dlg.cpp: TickedEngines
//   shell/network_settings_dlg.cpp: CurrentNetworkSettings, ChangeNetworkSettings,
//     ApplyNetworkChange
//   engine/run_control_dlg.cpp: OnStart, StartRun, OnStop, WorkerMain, ShutdownWorkers
//   engine/sequencer_dlg.cpp: NextSearchUrl, EngineName, CurrentFindOrigin
//   engine/page_verdicts_dlg.cpp: OnResultsPageRead, LastVerdict
//   engine/harvest_dlg.cpp: ExtractMails
//   engine/run_outcomes_dlg.cpp: PrepareRequests, BeginCounting, OnResultsPageDone,
//     OnLinkedPageFetched, Counts, RunEngines, ResumeKeywordIndex, EndRun
//   io/keyword_import_dlg.cpp: ChooseKeywordFile, OnImportKeywords, ImportKeywordsFrom
//   io/result_list_dlg.cpp: AddResultRow, OnResultDblClk, LostOutput, WrittenOutput
//   io/progress_file_dlg.cpp: ChooseProgressFile, OnSaveProgress, SaveProgressTo,
//     OnLoadProgress, RestoreProgressFrom, ReadProgressFile
//   io/output_naming_dlg.cpp: UpdateOutputExtension, ChooseOutputFile, OnBrowseOutputPath,
//     PrepareRunOutput
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/engine_table.h"
#include "engine/job_scheduler.h"
#include "engine/run_counts.h"
#include "io/file_outcomes.h"
#include "io/keyword_shard.h"
#include "io/run_output.h"
#include "platform/clock.h"
#include "platform/control_facades.h"
#include "platform/control_surface.h"
#include "platform/critical_section.h"
#include "platform/file_system.h"
#include "shell/collect_options.h"
#include "shell/desktop_state.h"
#include "shell/network_settings.h"
#include "shell/resource.h"
#include "text/cstring.h"
#include "text/packed_text_list.h"
#include "text/string_array.h"

struct FetchedLinkedPage;
struct PageHarvest;
struct RequestContext;
class RequestLog;

// What a worker learned about one results page.
struct PageVerdictNote {
    PageVerdict verdict = PageVerdict::kUnrecognised;
    std::string reason;
    long status = 0;
    int links = 0;
};

// What a press of Start did. A refusal has told the user why, in a message box: no keywords, an
// output file that cannot be opened, or a request setting that cannot be used (a CA file that
// cannot be read, a request log that cannot be written).
enum class StartOutcome { Started, NoKeywords, OutputNotOpened, RequestsRefused };

class CCollectDlg {
public:
    explicit CCollectDlg(CollectOptions options = CollectOptions());
    virtual ~CCollectDlg();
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

    // ---- run control and workers ---------------------------------------------------------------
    void OnStart();
    // Start's work, with what came of it.
    StartOutcome StartRun();
    void OnStop();
    static unsigned WorkerMain(CCollectDlg* dlg);
    // Asks every worker to stop, aborts transfers in flight and waits, at most `bound`, until no
    // launched worker is left. Returns false when the bound passed first.
    bool ShutdownWorkers(std::chrono::milliseconds bound);
    // No worker of any run is left that could still touch the dialog; every row a run found has
    // been added by then.
    bool IsRunOver() const { return m_launchedWorkers.load() == 0; }
    // Ends every transfer in flight at once; each gives what arrived so far.
    void AbortTransfers() { m_abortTransfers = true; }

    // ---- requests and outcomes of a run (run_outcomes.cpp)
    // --------------------------------------- Start's preparation of the run's requests from the
    // options: the profile's presentation, the shared pieces, the extra certificates and the
    // request log. Null, after telling the user, when the CA file cannot be read or the log cannot
    // be opened.
    std::shared_ptr<RequestContext> PrepareRequests();
    // Start's reset of the counts, the scheduler and the counts pane for a run of `engines`.
    void BeginCounting(const std::vector<int>& engines, std::shared_ptr<RequestContext> requests);
    // A worker has read a results page: it is counted and logged, and the back-off learns of it.
    // True when the page is to be asked again after its engine's pause.
    bool OnResultsPageDone(const SearchJob& job, const FetchedResultsPage& fetched,
                           const ResultsPageReading& reading, RequestLog* log);
    void OnLinkedPageFetched(const CString& link, const FetchedLinkedPage& page, RequestLog* log);
    // The counts of the current run, or of the last one once it has ended.
    RunCounts Counts() const;
    // The engines of the current or last run, in kind order.
    std::vector<int> RunEngines() const;
    // The end of a run, once, when its last worker has done its jobs: the request log is closed,
    // an output file the run made and wrote nothing to is removed, the progress position goes back
    // to the earliest keyword with an unfinished page, the counts are shown and, when an engine's
    // results pages were all blocked or failed, the user is told what to try.
    void EndRun();
    // How many runs have ended since the dialog was made.
    int RunsEnded() const { return m_runsEnded.load(); }
    // The keyword a resumed run starts from: the cursor's, or the earliest of a page not yet done.
    int ResumeKeywordIndex();

    // ---- search sequencer ----------------------------------------------------------------------
    CString NextSearchUrl();
    // The keyword and additional keyword of the URL NextSearchUrl just returned, with its engine;
    // the caller holds m_csCursor.
    FindOrigin CurrentFindOrigin() const;
    CString EngineName(int kind) const;
    // The engines whose check boxes are ticked, in kind order.
    std::vector<int> TickedEngines() const;

    // ---- results-page verdicts -----------------------------------------------------------------
    // Every results page a worker has read ends here, on that worker's thread.
    void OnResultsPageRead(int engine, const ResultsPage& page, const ResultsPageReading& reading);
    // The last reading handed in for an engine kind; nothing before the first one.
    std::optional<PageVerdictNote> LastVerdict(int engine) const;

    // ---- harvesting ----------------------------------------------------------------------------
    // Adds a row for each find of a harvested page (the domain of an internationalised address
    // in its A-label form) and counts its protected addresses; returns the number of finds.
    int ExtractMails(const PageHarvest& harvest, const CString& sourceUrl,
                     const std::shared_ptr<const FindOrigin>& origin = nullptr);
    // Harvests a page of code page 936 and adds its finds.
    int ExtractMails(const CString& page, const CString& sourceUrl,
                     const std::shared_ptr<const FindOrigin>& origin = nullptr);

    // ---- keyword sources -----------------------------------------------------------------------
    // Each file handler is the ask step (a file chooser; nothing happens on cancel) followed by
    // the do step, which front ends given a path call directly.
    CString ChooseKeywordFile();
    void OnImportKeywords();
    ImportOutcome ImportKeywordsFrom(const CString& path);
    // The file the last import or restore could not read, and why; nothing failed when its reason
    // is empty. The window shows the texts of a file that cannot be opened; the console names the
    // file and the reason.
    const FileReadFailure& LastReadFailure() const { return m_readFailure; }

    // ---- results list --------------------------------------------------------------------------
    void AddResultRow(const CString& address, const CString& title, const CString& sourceUrl,
                      std::shared_ptr<const FindOrigin> origin = nullptr);
    // The records of the current or last run that the output file did not take, and where.
    OutputLoss LostOutput();
    // The output file of the current or last run when it took at least one record; else empty.
    CString WrittenOutput();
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
    // Start's preparation of the output file: the format, the path with the first keyword put in,
    // and the opened file. False, after telling the user, when the file cannot be opened: Start
    // then changes nothing else.
    bool PrepareRunOutput();

    // ---- network settings ----------------------------------------------------------------------
    // What the 网络设置 dialog shows: the change waiting for the next Start, else the run's.
    NetworkSettings CurrentNetworkSettings() const;
    // Takes the dialog's settings for the next Start; false, after a message box saying why, when
    // one of them cannot be used (nothing changes then).
    bool ChangeNetworkSettings(const NetworkSettings& settings);
    // Start's step: a waiting change becomes the run's. The caller holds m_csCursor.
    void ApplyNetworkChange();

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
    RestoreOutcome ReadProgressFile(const CString& path, ShardAdoption adoption);
    // Closing's step: the position of the run goes to its progress file (see m_progressFile).
    void SaveRunPosition();
    void RememberProgressFile(const CString& path) {
        m_progressFile = path;
        m_progressKeywordFile = m_keywordFilePath;
    }

public:
    // The surface comes first: the list and status-bar handles below refer to it.
    ControlSurface m_surface;

    // ---- fields, in the order of the dialog's declaration --------------------------------------
    CListCtrl m_list;                          // the results list, IDC_LIST_RESULT
    int m_hIcon = 128;                         // the application icon resource
    CStatusBar m_statusBar;                    // the four-pane status bar
    CCriticalSection m_csStatus;               // taken by SetStatusText
    bool m_restored = false;                   // a progress file was restored
    CString m_keywordFilePath;                 // path of the imported keyword file
    bool m_saveAsText = true;                  // the text-file format was chosen at Start
    CString m_appDir;                          // the executable's folder, ending with a separator
    CString m_outputPath;                      // output file path prepared at Start
    PackedTextList m_keywords;                 // the keywords
    CStringArray m_additionWords;              // the additional keywords
    CStringArray m_markers;                    // the address markers ("@")
    int m_engines[kEngineCount + 1] = {};      // the engines of the run, ended by 0
    int m_pageIndex = -1;                      // SearchCursor: results page
    int m_engineIndex = 0;                     // SearchCursor: index into m_engines
    int m_keywordIndex = 0;                    // SearchCursor: index into m_keywords
    int m_additionIndex = -1;                  // SearchCursor: index into m_additionWords, -1 none
    int m_maxPages = 8;                        // SearchCursor: pages per keyword and engine
    CTime m_startTime;                         // start of the current or last run
    std::atomic<bool> m_stopRequested{false};  // the stop flag
    int m_activeThreads = 0;                   // running workers
    int m_mailCount = 0;                       // addresses shown since the last Start
    CCriticalSection m_csThreads;              // the worker count, pane 1 and the end-of-run steps
    CCriticalSection m_csCursor;               // the SearchCursor and the lists the workers read
    CCriticalSection m_csList;                 // the results list, the address counter, the output

    // ---- fields of the Linux port --------------------------------------------------------------
    // Settings file, search hosts and request profile (loaded from the settings), fetch bounds,
    // the closing hook.
    CollectOptions m_options;
    // Workers started and not yet finished, raised by Start before it creates any thread and
    // lowered by each worker as its very last act: 0 means no worker can touch the dialog.
    std::atomic<int> m_launchedWorkers{0};
    std::atomic<bool> m_abortTransfers{false};  // ends every transfer in flight (closing)
    // Workers of the run not yet done with their jobs, raised with m_launchedWorkers; the one
    // that brings it to 0 ends the run.
    std::atomic<int> m_runWorkers{0};
    std::atomic<int> m_runsEnded{0};
    // Which results page goes next, with pacing and back-off; reset by Start.
    JobScheduler m_scheduler;
    // The requests of the run Start made last; m_csThreads (workers copy it as they begin).
    std::shared_ptr<RequestContext> m_requestContext;
    // The counts of the run and its engines; m_countsMutex, taken with no other lock held.
    mutable std::mutex m_countsMutex;
    RunCounts m_counts;
    std::vector<int> m_runEngines;
    RunOutput m_output;                        // the output file of the run; m_csList
    std::atomic<int> m_unwrittenRecords{0};    // records of the run the file did not take
    std::atomic<bool> m_unwrittenTold{false};  // the end of the run has told them
    CString m_outputFailurePlace;              // "PATH（REASON）" of its first; m_csStatus
    // The last verdict per engine kind, kept by OnResultsPageRead; taken with no other lock held.
    mutable std::mutex m_verdictsMutex;
    std::optional<PageVerdictNote> m_lastVerdicts[kEngineCount + 1];
    // The file the last import or restore could not read, and why (see LastReadFailure).
    FileReadFailure m_readFailure;
    // The share of the keyword file this dialog searches: the whole list but in a sharded console
    // run. Imports and restores keep only its keywords, and the progress file names it and holds
    // the index in the whole list. Set before the first import, on the user-interface thread.
    KeywordShard m_shard;
    // Kept in the settings file; read and written on the user-interface thread only.
    DesktopState m_desktop;
    // Network settings changed since the last Start; the user-interface thread only.
    std::optional<NetworkSettings> m_networkChange;
    // The progress file last saved to or restored from, with the keyword file it names: closing
    // during a run of that keyword file saves the run's position there. The user-interface thread
    // only.
    CString m_progressFile;
    CString m_progressKeywordFile;
};
