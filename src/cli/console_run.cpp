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

#include "cli/console_listener.h"
#include "cli/console_text.h"
#include "cli/exit_status.h"
#include "cli/find_json.h"
#include "cli/progress_display.h"
#include "engine/run_report.h"
#include "io/file_chooser.h"
#include "io/progress_file.h"
#include "platform/file_system.h"
#include "platform/interrupts.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "run/collector.h"
#include "run/run_progress.h"
#include "run/run_texts.h"
#include "text/code_page.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kTick = 100ms;
// How long the workers get to end after their transfers were aborted.
constexpr auto kAbortBound = 10s;
constexpr const char* kProgramName = "velmora-cli: ";

// Paths are made absolute, as a file chooser gives them: the progress file keeps the keyword
// file's path, and a later run may start in another folder.
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// The one line that names a file that could not be read and the reason.
std::string ReadFailureLine(const FileReadFailure& failure) {
    return "无法读取文件：" + Utf8(failure.path) + "（" + failure.reason + "）";
}

void PrintError(const std::string& line) {
    (void)WriteAll(kStandardError, kProgramName + EscapeControls(line) + "\n");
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
// settings are the ones given.
RequestSettings RequestsOf(const CliOptions& o) {
    RequestSettings requests;
    for (const auto& [kind, host] : o.hosts) requests.hosts.Set(kind, CString(host));
    requests.profile = o.profile;
    requests.fetch.userAgent = o.userAgent;
    requests.fetch.caFile = o.caFile.empty() ? std::string() : AbsolutePath(o.caFile);
    requests.searchIntervalMs = o.searchIntervalMs;
    requests.backOff = BackOffRules();
    requests.logFile = o.logFile.empty() ? std::string() : AbsolutePath(o.logFile);
    requests.bodyBudgetMiB = o.bodyBudgetMiB;
    return requests;
}

class ConsoleRun {
public:
    explicit ConsoleRun(const CliOptions& options)
        : m_options(options),
          m_display(kStandardError, IsTerminal(kStandardError)),
          m_shard(options.shard.value_or(KeywordShard())) {}
    ConsoleRun(const ConsoleRun&) = delete;
    ConsoleRun& operator=(const ConsoleRun&) = delete;

    int Run();

private:
    std::optional<std::string> PathOf(const std::string& path, CString* path936) const;
    std::optional<std::string> CheckProgressTarget();
    std::optional<std::string> ImportKeywords();
    std::optional<std::string> RestoreProgress();
    std::optional<std::string> Start();
    RunSettings Settings() const;
    std::vector<int> Engines() const;
    int EndEmptyShard();
    std::string ShardNote() const;
    void Watch();
    void ActOnInterrupts();
    void StopRun();
    void StopAndAbort();
    void Print(ConsoleListener::Batch batch);
    void ShowProgress();
    bool WriteOutput(const std::string& text);
    RunEnd EndOfRun();
    bool SaveProgress();

    const CliOptions m_options;
    ConsoleListener m_listener;  // before the collector, which tells it until its run is over
    Collector m_collector{&m_listener};
    ProgressDisplay m_display;
    const bool m_stdoutIsTerminal = IsTerminal(kStandardOutput);

    // The keywords and where they came from, as a window's import or restore leaves them.
    std::shared_ptr<const PackedTextList> m_keywords = std::make_shared<const PackedTextList>();
    CString m_keywordFilePath;
    int m_position = 0;
    KeywordShard m_shard;

    std::vector<std::string> m_notes;  // what happened before Start, told once the run is on
    std::string m_lastMessage;         // the last message of the run printed
    std::optional<JobNote> m_job;      // the results page reached
    std::optional<RunSummary> m_end;
    std::chrono::steady_clock::time_point m_started;
    long long m_totalPages = 0;  // the results pages the run asks for at most
    int m_printed = 0;
    // The keywords of the whole list when this run's shard of it holds none; -1 otherwise.
    int m_emptyShardOf = -1;
    int m_interruptsSeen = 0;
    bool m_importGaveNoKeywords = false;
    std::string m_importText;  // the import's words, which name an empty keyword file
    bool m_stopped = false;
    std::optional<std::chrono::steady_clock::time_point> m_abortedAt;
    bool m_outputFailed = false;  // standard output could not be written
    bool m_outputClosed = false;  // ... because its reader went away: the run ends quietly
    bool m_workersStuck = false;
};

int ConsoleRun::Run() {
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
        // standard output and in the output file already; end without waiting for it.
        PrintError("有线程未能及时结束，程序直接退出");
        m_collector.CloseOutputForExit();
        EndProcessNow(status);
    }
    return status;
}

// A path as the window's handlers take it, in code page 936: nothing when it has that form, else
// the window's words for one that has not.
std::optional<std::string> ConsoleRun::PathOf(const std::string& path, CString* path936) const {
    const std::string absolute = AbsolutePath(path);
    if (GbkExact(absolute, path936)) return std::nullopt;
    return Utf8(UnusablePathMessage(Gbk(absolute)));
}

// Nothing to search, nothing to save: the position in the list is not one of this shard's.
int ConsoleRun::EndEmptyShard() {
    m_display.Message("分片 " + ShardText(m_shard) + " 没有关键字（关键字文件共 " +
                      std::to_string(m_emptyShardOf) + " 个关键字）");
    RunEnd end;
    if (m_options.json && !WriteOutput(SummaryJson(RunCounts(), Engines(), 0))) {
        end.outputClosed = m_outputClosed;
        end.writeFailed = !m_outputClosed;
    }
    return ExitStatus(end);
}

// "（分片 I/N）" for a shard, nothing for the whole list.
std::string ConsoleRun::ShardNote() const {
    if (m_shard.IsWhole()) return "";
    return "（分片 " + ShardText(m_shard) + "）";
}

// The progress file is written when the run ends: a path it can never be written to is refused
// before the run, not found out after it.
std::optional<std::string> ConsoleRun::CheckProgressTarget() {
    if (m_options.saveProgressFile.empty()) return std::nullopt;
    CString path;
    if (std::optional<std::string> unusable = PathOf(m_options.saveProgressFile, &path))
        return unusable;
    const std::string problem = SaveProblem(FsPath(path));
    if (problem.empty()) return std::nullopt;
    return "无法写入文件：" + Utf8(path) + "（" + problem + "）";
}

std::optional<std::string> ConsoleRun::ImportKeywords() {
    CString path;
    if (std::optional<std::string> unusable = PathOf(m_options.keywordFile, &path)) return unusable;
    // No keywords is no refusal yet: a progress file may name another keyword file. A file named
    // on the command line that cannot be read is.
    FileReadFailure failure;
    KeywordFile file = LoadKeywordFile(path, &failure);
    if (failure.Failed()) return ReadFailureLine(failure);
    const int whole = file.keywords.GetSize();
    const KeywordImportSummary summary{whole, file.emptyLines, file.repeats, path, false};
    if (!m_shard.IsWhole()) KeepShard(file.keywords, m_shard);
    m_keywords = std::make_shared<const PackedTextList>(std::move(file.keywords));
    m_keywordFilePath = path;
    m_position = 0;
    m_importGaveNoKeywords = m_keywords->IsEmpty();
    // A shard of a list shorter than the number of shards has nothing to search: that is no
    // fault of the list, and the other shards do the work.
    if (m_importGaveNoKeywords && !m_shard.IsWhole()) m_emptyShardOf = whole;
    m_importText = Utf8(ImportStatusText(summary, m_keywords->GetSize()));
    m_notes.push_back(m_importText + ShardNote());
    return std::nullopt;
}

std::optional<std::string> ConsoleRun::RestoreProgress() {
    CString path;
    if (std::optional<std::string> unusable = PathOf(m_options.resumeFile, &path)) return unusable;
    ProgressRestore restore = ReadProgress(
        FsPath(path), m_shard, m_options.shard ? ShardAdoption::Keep : ShardAdoption::Adopt);
    switch (restore.outcome) {
        case RestoreOutcome::Restored:
            break;
        case RestoreOutcome::CannotRead:
        case RestoreOutcome::KeywordsUnreadable:
            return ReadFailureLine(restore.failure);
        // Only a --shard given can conflict: without one, the file's shard is adopted.
        case RestoreOutcome::OtherShard:
        case RestoreOutcome::ShardedRun:
            return "--shard " + ShardText(*m_options.shard) + "：" +
                   Utf8(RestoreStatusText(RestoreOutcome::OtherShard)) + " (" +
                   m_options.resumeFile + ")";
        default:
            return Utf8(RestoreStatusText(restore.outcome)) + " (" + m_options.resumeFile + ")";
    }
    m_emptyShardOf = 0;
    m_keywords = std::make_shared<const PackedTextList>(std::move(restore.keywords));
    m_keywordFilePath = restore.keywordFilePath;
    m_position = restore.position;
    m_shard = restore.shard;
    m_notes.push_back(Utf8(RestoreStatusText(RestoreOutcome::Restored, path)));
    m_notes.push_back("从第 " + std::to_string(m_position + 1) + " 个关键字继续，共 " +
                      std::to_string(m_keywords->GetSize()) + " 个关键字" + ShardNote());
    return std::nullopt;
}

// The engines asked for, in kind order, as the window's check boxes give them.
std::vector<int> ConsoleRun::Engines() const {
    std::vector<int> engines = m_options.engines;
    std::sort(engines.begin(), engines.end());
    return engines;
}

RunSettings ConsoleRun::Settings() const {
    RunSettings s;
    s.keywords = m_keywords;
    s.startKeyword = m_position;
    s.keywordFilePath = m_keywordFilePath;
    s.shard = m_shard;
    s.additions = m_options.additions;
    s.engines = Engines();
    s.mode = m_options.nextLevel ? RunMode::kLinkedPages : RunMode::kResultsPages;
    s.threads = m_options.threads;
    s.pagesPerKeyword = m_options.pagesPerKeyword;
    s.output.enabled = !m_options.outputPath.empty();
    s.output.pathTemplate = s.output.enabled ? AbsolutePath(m_options.outputPath) : std::string();
    s.output.asText = !m_options.csv;
    s.requests = RequestsOf(m_options);
    return s;
}

std::optional<std::string> ConsoleRun::Start() {
    m_started = std::chrono::steady_clock::now();
    std::optional<RunError> error;
    {
        // The workers inherit the block, so Ctrl-C always reaches this thread.
        InterruptBlock block;
        const RunSettings settings = Settings();
        m_totalPages = ResultsPagesOf(settings);
        error = m_collector.Start(settings);
    }
    if (error) {
        std::string text = Utf8(RunErrorText(*error));
        // An empty keyword file is the reason there are no keywords: say so first.
        if (error->kind == RunError::kNoKeywords && m_importGaveNoKeywords)
            text = m_importText + " " + text;
        return text;
    }
    for (const std::string& note : m_notes) m_display.Message(note);
    m_notes.clear();
    return std::nullopt;
}

void ConsoleRun::Watch() {
    while (!m_end) {
        Print(m_listener.Take(kTick));
        ActOnInterrupts();
        if (m_end) break;
        ShowProgress();
        if (m_abortedAt && std::chrono::steady_clock::now() - *m_abortedAt > kAbortBound) {
            m_workersStuck = true;
            return;
        }
    }
    (void)m_collector.Wait(kAbortBound);
}

void ConsoleRun::StopRun() {
    if (m_stopped) return;
    m_stopped = true;
    m_collector.Stop();
    if (!m_outputClosed) m_display.Message("等待停止...");
}

void ConsoleRun::ActOnInterrupts() {
    const int count = InterruptCount();
    if (count == m_interruptsSeen) return;
    m_interruptsSeen = count;
    if (!m_stopped) {
        StopRun();
        if (count == 1) m_display.Message("再按一次 Ctrl-C 中断正在进行的传输");
    }
    if (count >= 2 && !m_abortedAt) {
        m_display.Message("正在中断传输...");
        m_collector.Abort();
        m_abortedAt = std::chrono::steady_clock::now();
    }
}

// Standard output is gone (a closed pipe, a full disk): the run stops at once, as after two
// Ctrl-C, and the progress file is still written.
void ConsoleRun::StopAndAbort() {
    StopRun();
    if (!m_abortedAt) {
        m_collector.Abort();
        m_abortedAt = std::chrono::steady_clock::now();
    }
}

void ConsoleRun::Print(ConsoleListener::Batch batch) {
    if (!batch.finds.empty() && !m_outputFailed) {
        std::string lines;
        for (const Find& find : batch.finds)
            lines += m_options.json ? FindJson(find) : FindLine(find);
        if (m_stdoutIsTerminal) m_display.Hide();
        if (!WriteOutput(lines)) StopAndAbort();
        if (m_stdoutIsTerminal) m_display.Show();
    }
    m_printed += static_cast<int>(batch.finds.size());
    for (std::string& text : batch.messages) {
        // A text told again and again (a notice each worker gives) is printed once.
        if (m_outputClosed || text == m_lastMessage) continue;
        m_display.Message(text);
        m_lastMessage = std::move(text);
    }
    if (batch.job) m_job = std::move(batch.job);
    if (batch.end) m_end = std::move(batch.end);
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
    ProgressState state;
    const int searched = m_job ? m_job->keyword + 1 : m_position > 0 ? m_position + 1 : 0;
    state.keyword = std::to_string(searched) + "/" + std::to_string(m_keywords->GetSize());
    state.job = m_job ? EscapeControls(JobText(*m_job)) : std::string();
    state.addresses = m_printed;
    state.elapsed = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - m_started);
    state.progress =
        ProgressText(ProgressOf(m_totalPages, m_collector.Snapshot().counts, state.elapsed));
    m_display.Update(state);
}

// The end of the run, told once, and what decides the exit status but the progress file.
RunEnd ConsoleRun::EndOfRun() {
    RunEnd end;
    end.terminationSignal = TerminationSignal();
    end.interrupted = m_interruptsSeen > 0;
    // Without an end (workers that would not stop) the figures are those of the moment.
    RunSummary summary;
    if (m_end) {
        summary = *m_end;
    } else {
        summary.counts = m_collector.Snapshot().counts;
        summary.engines = Engines();
        summary.resumeKeyword = m_collector.ResumeKeyword();
    }
    m_position = summary.resumeKeyword;
    const RunCounts& counts = summary.counts;
    end.resultsRequested = counts.ResultsRequested();
    end.resultsRead = counts.ResultsRead();
    if (m_options.json && !m_outputFailed)
        (void)WriteOutput(SummaryJson(counts, summary.engines, m_printed));
    end.outputClosed = m_outputClosed;
    // Every find printed was written first; the ones the output file did not take are counted.
    end.writeFailed = summary.unwritten > 0 || (m_outputFailed && !m_outputClosed);
    if (m_outputClosed) return end;  // its reader has gone: nothing more to tell
    const bool networkDown = summary.networkDown != NetworkFault::kNone;
    if (networkDown)
        m_display.Message(Utf8(NetworkDownText(summary.networkDown)));
    else if (m_end)
        m_display.Message(EndOfRunText(summary, !m_stopped));
    std::string line = "共找到 " + std::to_string(m_printed) + " 个地址，用时 " +
                       FormatElapsed(std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::steady_clock::now() - m_started));
    if (summary.unwritten > 0)
        line +=
            "；" + Utf8(UnwrittenRecordsText(summary.unwritten)) + "：" + summary.unwrittenPlace;
    m_display.Message(line);
    m_display.Message("受保护的地址（未收集）：" + std::to_string(counts.protectedAddresses));
    m_display.Message(UnsearchedKeywordsText(summary.unsearchedKeywords));
    // The window tells a run that read nothing in a message box; here the lines below say it.
    for (int engine : summary.engines)
        m_display.Message(Utf8(EngineCountsLine(engine, counts.Of(engine))));
    if (networkDown) m_display.Message(NetworkDownAdvice());
    return end;
}

bool ConsoleRun::SaveProgress() {
    if (m_options.saveProgressFile.empty()) return true;
    CString path;
    const std::optional<std::string> unusable = PathOf(m_options.saveProgressFile, &path);
    const SaveProgressOutcome outcome =
        unusable ? SaveProgressOutcome::CannotWrite
                 : ::SaveProgress(FsPath(path), m_keywordFilePath, m_position, m_shard);
    const std::string text = Utf8(SaveProgressText(outcome));
    switch (outcome) {
        case SaveProgressOutcome::Saved:
            if (!m_outputClosed) m_display.Message(text + " " + m_options.saveProgressFile);
            return true;
        case SaveProgressOutcome::NothingToSave:
            PrintError(text);
            return false;
        case SaveProgressOutcome::CannotWrite:
            break;
    }
    PrintError(unusable ? *unusable : text + " (" + m_options.saveProgressFile + ")");
    return false;
}

}  // namespace

int RunConsole(const CliOptions& options) {
    InstallInterruptHandlers();
    ConsoleRun run(options);
    return run.Run();
}
