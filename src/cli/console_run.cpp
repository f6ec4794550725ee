#include "cli/console_run.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/console_observer.h"
#include "cli/console_text.h"
#include "cli/exit_status.h"
#include "cli/find_json.h"
#include "cli/progress_display.h"
#include "engine/run_report.h"
#include "io/file_chooser.h"
#include "io/keyword_list.h"
#include "platform/file_system.h"
#include "platform/interrupts.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "shell/engine_controls.h"
#include "shell/headless_dialog.h"
#include "shell/message_map.h"
#include "text/code_page.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kTick = 100ms;
// How long the workers get to end after their transfers were aborted.
constexpr auto kAbortBound = 10s;
constexpr const char* kProgramName = "velmora-cli: ";

// Paths handed to the dialog are absolute, as a file chooser gives them: the progress file keeps
// the keyword file's path, and a later run may start in another folder.
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

std::string JoinFields(const std::vector<CString>& texts) {
    std::string line;
    for (const CString& text : texts) {
        if (text.IsEmpty()) continue;
        if (!line.empty()) line += ' ';
        line += Utf8(text);
    }
    return line;
}

// The one line that names a file the dialog could not read and the reason.
std::string ReadFailureLine(const FileReadFailure& failure) {
    return "无法读取文件：" + Utf8(failure.path) + "（" + failure.reason + "）";
}

void PrintError(const std::string& line) {
    (void)WriteAll(kStandardError, kProgramName + EscapeControls(line) + "\n");
}

// The run's end as pane 0 tells it ("已停止!", maybe with the file or the records not written),
// which the console prints once, when no worker is left.
bool IsEndOfRunText(const CString& text) {
    return text.view().starts_with(Gbk("已停止!").view());
}

// The end-to-end tests wait out shorter pauses after a block than a user does: the first pause in
// milliseconds, from VELMORA_TEST_FIRST_PAUSE_MS, and the later ones in the same proportions.
// Nothing else sets it, so it is named neither in --help nor in the manual page.
PacingRules BackOffRules() {
    PacingRules rules;
    const char* text = std::getenv("VELMORA_TEST_FIRST_PAUSE_MS");
    if (!text) return rules;
    const std::string_view value(text);
    long long ms = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), ms);
    if (error != std::errc() || end != value.data() + value.size() || ms <= 0 ||
        ms > rules.firstPause.count())
        return rules;
    const auto bound = rules.maxPause / rules.firstPause;
    rules.firstPause = std::chrono::milliseconds(ms);
    rules.maxPause = rules.firstPause * bound;
    return rules;
}

// The console never reads or writes the window's settings file: the hosts and the request
// profile are the ones given.
CollectOptions DialogOptions(const CliOptions& o) {
    CollectOptions options = HeadlessDialog::WithoutSettingsFile();
    for (const auto& [kind, host] : o.hosts) options.hosts.Set(kind, CString(host));
    options.requestProfile = o.profile;
    options.fetch.userAgent = o.userAgent;
    options.fetch.caFile = o.caFile.empty() ? std::string() : AbsolutePath(o.caFile);
    options.searchIntervalMs = o.searchIntervalMs;
    options.backOff = BackOffRules();
    options.logFile = o.logFile.empty() ? std::string() : AbsolutePath(o.logFile);
    options.bodyBudgetMiB = o.bodyBudgetMiB;
    return options;
}

class ConsoleRun {
public:
    explicit ConsoleRun(const CliOptions& options)
        : m_options(options),
          m_headless(DialogOptions(options), &m_observer),
          m_display(kStandardError, IsTerminal(kStandardError)) {
        (void)m_observer.Take(0ms);  // the dialog's initial texts tell nothing here
        // Every find is printed from its notice; no list shows them, so none is kept.
        m_dlg.Surface().KeepRows(false);
    }
    ConsoleRun(const ConsoleRun&) = delete;
    ConsoleRun& operator=(const ConsoleRun&) = delete;

    int Run();

private:
    void FillControls();
    std::optional<std::string> CheckProgressTarget();
    std::optional<std::string> ImportKeywords();
    std::optional<std::string> RestoreProgress();
    std::optional<std::string> Start();
    int EndEmptyShard();
    std::string ShardNote() const;
    void Watch();
    void ActOnInterrupts();
    void StopAndAbort();
    void Print(ConsoleObserver::Batch batch);
    void ShowProgress();
    bool WriteOutput(const std::string& text);
    RunEnd EndOfRun();
    bool SaveProgress();
    // The path in code page 936 as the dialog takes it; empty after a message box saying why not.
    CString DialogPath(const std::string& path);

    // Messages shown by the dialog since the last call.
    std::vector<CString> NewMessages();
    void KeepNotes(ConsoleObserver::Batch batch);

    const CliOptions m_options;
    ConsoleObserver m_observer;  // before the dialog, which tells it from the start
    HeadlessDialog m_headless;
    CCollectDlg& m_dlg = m_headless.dlg;
    ScriptedModalHost& m_host = m_headless.host;
    ProgressDisplay m_display;
    const bool m_stdoutIsTerminal = IsTerminal(kStandardOutput);

    size_t m_messagesSeen = 0;
    CString m_lastPaneText;            // the last text of pane 0 printed
    std::vector<std::string> m_notes;  // what happened before Start, told once the run is on
    std::chrono::steady_clock::time_point m_started;
    int m_printed = 0;
    // The keywords of the whole list when this run's shard of it holds none; -1 otherwise.
    int m_emptyShardOf = -1;
    int m_interruptsSeen = 0;
    bool m_importGaveNoKeywords = false;
    CString m_importText;  // pane 0 after the import, which names an empty keyword file
    bool m_stopped = false;
    std::optional<std::chrono::steady_clock::time_point> m_abortedAt;
    bool m_outputFailed = false;  // standard output could not be written
    bool m_outputClosed = false;  // ... because its reader went away: the run ends quietly
    bool m_workersStuck = false;
    CString m_endText;  // pane 0 at the end of the run
};

int ConsoleRun::Run() {
    FillControls();
    std::optional<std::string> refusal = CheckProgressTarget();
    if (!refusal && !m_options.keywordFile.empty()) refusal = ImportKeywords();
    if (!refusal && !m_options.resumeFile.empty()) refusal = RestoreProgress();
    if (!refusal && m_emptyShardOf > 0) return EndEmptyShard();
    if (!refusal) refusal = Start();
    if (refusal) {
        PrintError(*refusal);
        return kExitRefused;
    }

    Watch();
    m_display.Finish();
    RunEnd end = EndOfRun();
    end.writeFailed = !SaveProgress() || end.writeFailed;
    const int status = ExitStatus(end);
    if (m_workersStuck) {
        // A worker is still inside a call the abort could not reach: what was found is on
        // standard output and in the output file already; end without touching the dialog.
        PrintError("有线程未能及时结束，程序直接退出");
        EndProcessNow(status);
    }
    m_dlg.OnClose();
    return status;
}

// Nothing to search, nothing to save: the position in the list is not one of this shard's.
int ConsoleRun::EndEmptyShard() {
    m_display.Message("分片 " + ShardText(m_dlg.m_shard) + " 没有关键字（关键字文件共 " +
                      std::to_string(m_emptyShardOf) + " 个关键字）");
    RunEnd end;
    if (m_options.json && !WriteOutput(SummaryJson(RunCounts(), m_dlg.TickedEngines(), 0))) {
        end.outputClosed = m_outputClosed;
        end.writeFailed = !m_outputClosed;
    }
    m_dlg.OnClose();
    return ExitStatus(end);
}

// "（分片 I/N）" for a shard, nothing for the whole list.
std::string ConsoleRun::ShardNote() const {
    if (m_dlg.m_shard.IsWhole()) return "";
    return "（分片 " + ShardText(m_dlg.m_shard) + "）";
}

// The end of the run, told once, and what decides the exit status but the progress file.
RunEnd ConsoleRun::EndOfRun() {
    RunEnd end;
    end.terminationSignal = TerminationSignal();
    end.interrupted = m_interruptsSeen > 0;
    // Every find printed was written first; the ones the output file did not take are counted.
    const OutputLoss lost = m_dlg.LostOutput();
    const RunCounts counts = m_dlg.Counts();
    end.resultsRequested = counts.ResultsRequested();
    end.resultsRead = counts.ResultsRead();
    if (m_options.json && !m_outputFailed)
        (void)WriteOutput(SummaryJson(counts, m_dlg.RunEngines(), m_printed));
    end.outputClosed = m_outputClosed;
    end.writeFailed = lost.records > 0 || (m_outputFailed && !m_outputClosed);
    if (m_outputClosed) return end;  // its reader has gone: nothing more to tell
    if (!m_endText.IsEmpty()) m_display.Message(Utf8(m_endText));
    std::string summary = "共找到 " + std::to_string(m_printed) + " 个地址，用时 " +
                          FormatElapsed(std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::steady_clock::now() - m_started));
    if (lost.records > 0)
        summary += "；" + Utf8(UnwrittenRecordsText(lost.records)) + "：" + Utf8(lost.where);
    m_display.Message(summary);
    m_display.Message("受保护的地址（未收集）：" + std::to_string(counts.protectedAddresses));
    // The window tells a run that read nothing in a message box; here the lines below say it.
    (void)NewMessages();
    for (int engine : m_dlg.RunEngines())
        m_display.Message(Utf8(EngineCountsLine(engine, counts.Of(engine))));
    return end;
}

void ConsoleRun::FillControls() {
    const CliOptions& o = m_options;
    if (o.shard) m_dlg.m_shard = *o.shard;
    for (const EngineControl& engine : EngineControls()) {
        const bool ticked =
            std::find(o.engines.begin(), o.engines.end(), engine.kind) != o.engines.end();
        ClickToState(m_dlg, engine.checkBoxId, ticked);
    }
    ClickControl(m_dlg, o.nextLevel ? IDC_RADIO_NEXTLEVEL : IDC_RADIO_ONLYLIST);
    m_dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, CString(std::to_string(o.threads)));
    CString additions;
    for (const std::string& word : o.additions) {
        if (!additions.IsEmpty()) additions += "\r\n";
        additions += Gbk(word);
    }
    m_dlg.SetDlgItemText(IDC_EDIT_ADDITIONWORD, additions);

    ClickToState(m_dlg, IDC_CHK_SAVETOFILE, !o.outputPath.empty());
    ClickControl(m_dlg, o.csv ? IDC_RADIO_CSV : IDC_RADIO_TXT);
    // Typed after the format was chosen, so the click's extension update leaves it as given.
    if (!o.outputPath.empty())
        m_dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, Gbk(AbsolutePath(o.outputPath)));
}

CString ConsoleRun::DialogPath(const std::string& path) {
    return GivenPath936(m_dlg.Surface(), AbsolutePath(path));
}

// The progress file is written when the run ends: a path it can never be written to is refused
// before the run, not found out after it.
std::optional<std::string> ConsoleRun::CheckProgressTarget() {
    if (m_options.saveProgressFile.empty()) return std::nullopt;
    const CString path = DialogPath(m_options.saveProgressFile);
    if (path.IsEmpty()) return JoinFields(NewMessages());
    const std::string problem = SaveProblem(FsPath(path));
    if (problem.empty()) return std::nullopt;
    return "无法写入文件：" + Utf8(path) + "（" + problem + "）";
}

std::optional<std::string> ConsoleRun::ImportKeywords() {
    const CString path = DialogPath(m_options.keywordFile);
    if (path.IsEmpty()) return JoinFields(NewMessages());
    // No keywords is no refusal yet: a progress file may name another keyword file. A file named
    // on the command line that cannot be read is.
    const ImportOutcome outcome = m_dlg.ImportKeywordsFrom(path);
    if (outcome == ImportOutcome::CannotRead) return ReadFailureLine(m_dlg.LastReadFailure());
    m_importGaveNoKeywords = outcome == ImportOutcome::NoKeywords;
    m_importText = m_dlg.Surface().GetPane(0);
    // A shard of a list shorter than the number of shards has nothing to search: that is no
    // fault of the list, and the other shards do the work.
    if (m_importGaveNoKeywords && !m_dlg.m_shard.IsWhole())
        m_emptyShardOf = LoadKeywordFile(path).keywords.GetSize();
    KeepNotes(m_observer.Take(0ms));
    if (!m_notes.empty()) m_notes.back() += ShardNote();
    return std::nullopt;
}

std::optional<std::string> ConsoleRun::RestoreProgress() {
    const CString path = DialogPath(m_options.resumeFile);
    if (path.IsEmpty()) return JoinFields(NewMessages());
    const RestoreOutcome outcome = m_dlg.RestoreProgressFrom(
        path, m_options.shard ? ShardAdoption::Keep : ShardAdoption::Adopt);
    if (outcome == RestoreOutcome::CannotRead || outcome == RestoreOutcome::KeywordsUnreadable)
        return ReadFailureLine(m_dlg.LastReadFailure());
    // Only a --shard given can conflict: without one, the file's shard is adopted.
    if (outcome == RestoreOutcome::OtherShard || outcome == RestoreOutcome::ShardedRun)
        return "--shard " + ShardText(*m_options.shard) + "：" +
               Utf8(RestoreStatusText(RestoreOutcome::OtherShard)) + " (" + m_options.resumeFile +
               ")";
    m_emptyShardOf = 0;
    if (outcome != RestoreOutcome::Restored)
        return JoinFields({RestoreStatusText(outcome)}) + " (" + m_options.resumeFile + ")";
    KeepNotes(m_observer.Take(0ms));
    m_notes.push_back("从第 " + m_dlg.GetDlgItemText(IDC_STATIC_SEARCHED).str() +
                      " 个关键字继续，共 " + m_dlg.GetDlgItemText(IDC_STATIC_TOTAL).str() +
                      " 个关键字" + ShardNote());
    return std::nullopt;
}

std::optional<std::string> ConsoleRun::Start() {
    m_started = std::chrono::steady_clock::now();
    StartOutcome outcome;
    {
        // The workers inherit the block, so Ctrl-C always reaches this thread.
        InterruptBlock block;
        outcome = m_dlg.StartRun();
    }
    if (outcome != StartOutcome::Started) {
        std::vector<CString> messages = NewMessages();
        // An empty keyword file is the reason there are no keywords: say so first.
        if (outcome == StartOutcome::NoKeywords && m_importGaveNoKeywords)
            messages.insert(messages.begin(), m_importText);
        return JoinFields(messages);
    }
    for (const std::string& note : m_notes) m_display.Message(note);
    m_notes.clear();
    return std::nullopt;
}

void ConsoleRun::Watch() {
    for (;;) {
        // Read before the batch is taken: once it is 0, every row of the run is queued.
        const bool ended = m_dlg.IsRunOver();
        Print(m_observer.Take(kTick));
        ActOnInterrupts();
        if (ended) return;
        ShowProgress();
        if (m_abortedAt && std::chrono::steady_clock::now() - *m_abortedAt > kAbortBound) {
            m_workersStuck = true;
            return;
        }
    }
}

void ConsoleRun::ActOnInterrupts() {
    const int count = InterruptCount();
    if (count == m_interruptsSeen) return;
    m_interruptsSeen = count;
    if (!m_stopped) {
        m_stopped = true;
        ClickControl(m_dlg, IDC_BTN_STOP);
        Print(m_observer.Take(0ms));  // "等待停止..." before the hint
        if (count == 1) m_display.Message("再按一次 Ctrl-C 中断正在进行的传输");
    }
    if (count >= 2 && !m_abortedAt) {
        m_display.Message("正在中断传输...");
        m_dlg.AbortTransfers();
        m_abortedAt = std::chrono::steady_clock::now();
    }
}

// Standard output is gone (a closed pipe, a full disk): the run stops at once, as after two
// Ctrl-C, and the progress file is still written.
void ConsoleRun::StopAndAbort() {
    if (!m_stopped) {
        m_stopped = true;
        ClickControl(m_dlg, IDC_BTN_STOP);
    }
    if (!m_abortedAt) {
        m_dlg.AbortTransfers();
        m_abortedAt = std::chrono::steady_clock::now();
    }
}

void ConsoleRun::Print(ConsoleObserver::Batch batch) {
    if (!batch.rows.empty() && !m_outputFailed) {
        std::string lines;
        for (const ResultRow& row : batch.rows)
            lines += m_options.json ? FindJson(row) : FindLine(row);
        if (m_stdoutIsTerminal) m_display.Hide();
        if (!WriteOutput(lines)) StopAndAbort();
        if (m_stdoutIsTerminal) m_display.Show();
    }
    m_printed += static_cast<int>(batch.rows.size());
    for (const CString& text : batch.paneTexts) {
        // Each worker that finds no other running closes the run in the window; the console
        // tells the end once, when the last of them has ended.
        // A text set again and again (a notice each worker gives) is printed once.
        if (IsEndOfRunText(text)) m_endText = text;
        if (text.IsEmpty() || IsEndOfRunText(text) || m_outputClosed || text == m_lastPaneText)
            continue;
        m_lastPaneText = text;
        m_display.Message(Utf8(text));
    }
}

// False when standard output failed; the first failure is told, unless its reader went away.
bool ConsoleRun::WriteOutput(const std::string& text) {
    if (WriteAll(kStandardOutput, text)) return true;
    m_outputFailed = true;
    m_outputClosed = errno == EPIPE;
    if (!m_outputClosed)
        m_display.Message(kProgramName + std::string("标准输出写入失败：") +
                          SystemErrorText(errno));
    return false;
}

void ConsoleRun::ShowProgress() {
    const auto counter = [this](int id) {
        const CString text = m_dlg.GetDlgItemText(id);
        return text == "-" ? std::string("0") : text.str();
    };
    ProgressState state;
    state.keyword = counter(IDC_STATIC_SEARCHED) + "/" + counter(IDC_STATIC_TOTAL);
    state.job = EscapeControls(Utf8(m_dlg.Surface().GetPane(2)));
    state.addresses = m_printed;
    state.elapsed = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - m_started);
    m_display.Update(state);
}

bool ConsoleRun::SaveProgress() {
    if (m_options.saveProgressFile.empty()) return true;
    const CString path = DialogPath(m_options.saveProgressFile);
    const SaveProgressOutcome outcome =
        path.IsEmpty() ? SaveProgressOutcome::CannotWrite : m_dlg.SaveProgressTo(path);
    const std::string text = Utf8(SaveProgressText(outcome));
    switch (outcome) {
        case SaveProgressOutcome::Saved:
            if (!m_outputClosed) m_display.Message(text + " " + m_options.saveProgressFile);
            return true;
        case SaveProgressOutcome::NothingToSave:
            // The dialog has said so in a message box.
            PrintError(JoinFields(NewMessages()));
            return false;
        case SaveProgressOutcome::CannotWrite:
            break;
    }
    if (std::vector<CString> messages = NewMessages(); !messages.empty())
        PrintError(JoinFields(messages));  // a path code page 936 cannot hold
    else
        PrintError(text + " (" + m_options.saveProgressFile + ")");
    return false;
}

std::vector<CString> ConsoleRun::NewMessages() {
    std::vector<CString> all = m_host.Messages();
    std::vector<CString> fresh(all.begin() + static_cast<std::ptrdiff_t>(m_messagesSeen),
                               all.end());
    m_messagesSeen = all.size();
    return fresh;
}

void ConsoleRun::KeepNotes(ConsoleObserver::Batch batch) {
    for (const CString& text : batch.paneTexts)
        if (!text.IsEmpty()) m_notes.push_back(Utf8(text));
}

}  // namespace

int RunConsole(const CliOptions& options) {
    InstallInterruptHandlers();
    ConsoleRun run(options);
    return run.Run();
}
