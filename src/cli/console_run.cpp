#include "cli/console_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/console_observer.h"
#include "cli/console_text.h"
#include "cli/interrupts.h"
#include "cli/progress_display.h"
#include "platform/file_system.h"
#include "platform/scripted_modal_host.h"
#include "shell/collect_dlg.h"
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
        line += ConsoleField(text);
    }
    return line;
}

// The one line that names a file the dialog could not read and the reason.
std::string ReadFailureLine(const FileReadFailure& failure) {
    return "无法读取文件：" + ConsoleField(failure.path) + "（" + failure.reason + "）";
}

void PrintError(const std::string& line) {
    (void)WriteAll(STDERR_FILENO, kProgramName + line + "\n");
}

class ConsoleRun {
public:
    explicit ConsoleRun(const CliOptions& options)
        : m_options(options),
          m_observer(m_dlg.Surface()),
          m_display(STDERR_FILENO, isatty(STDERR_FILENO) == 1) {}
    ~ConsoleRun() { m_dlg.Surface().SetObserver(nullptr); }
    ConsoleRun(const ConsoleRun&) = delete;
    ConsoleRun& operator=(const ConsoleRun&) = delete;

    int Run();

private:
    void OpenDialog();
    void FillControls();
    std::optional<std::string> ImportKeywords();
    std::optional<std::string> RestoreProgress();
    std::optional<std::string> Start(const CString& importNote);
    void Watch();
    void ActOnInterrupts();
    void StopAndAbort();
    void Print(ConsoleObserver::Batch batch);
    void ShowProgress();
    bool SaveProgress();

    // Messages shown by the dialog since the last call.
    std::vector<CString> NewMessages();
    void KeepNotes(ConsoleObserver::Batch batch);

    const CliOptions m_options;
    ScriptedModalHost m_host;
    CCollectDlg m_dlg;
    ConsoleObserver m_observer;
    ProgressDisplay m_display;
    const bool m_stdoutIsTerminal = isatty(STDOUT_FILENO) == 1;

    size_t m_messagesSeen = 0;
    std::vector<std::string> m_notes;  // what happened before Start, told once the run is on
    std::chrono::steady_clock::time_point m_started;
    int m_printed = 0;
    int m_interruptsSeen = 0;
    bool m_stopped = false;
    std::optional<std::chrono::steady_clock::time_point> m_abortedAt;
    bool m_outputFailed = false;
    bool m_workersStuck = false;
};

int ConsoleRun::Run() {
    OpenDialog();
    FillControls();
    std::optional<std::string> refusal;
    CString importNote;
    if (!m_options.keywordFile.empty()) {
        refusal = ImportKeywords();
        if (m_dlg.m_keywords.IsEmpty()) importNote = m_dlg.m_statusBar.GetPaneText(0);
    }
    if (!refusal && !m_options.resumeFile.empty()) refusal = RestoreProgress();
    if (!refusal) refusal = Start(importNote);
    if (refusal) {
        PrintError(*refusal);
        return kExitRefused;
    }

    Watch();
    m_display.Finish();
    m_display.Message("共找到 " + std::to_string(m_printed) + " 个地址，用时 " +
                      FormatElapsed(std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::steady_clock::now() - m_started)));
    const bool saved = SaveProgress();
    if (m_workersStuck) {
        // A worker is still inside a call the abort could not reach: what was found is on
        // standard output and in the output file already; end without touching the dialog.
        PrintError("有线程未能及时结束，程序直接退出");
        _exit(kExitAfterRunFailure);
    }
    m_dlg.OnClose();
    return saved && !m_outputFailed ? kExitRunEnded : kExitAfterRunFailure;
}

void ConsoleRun::OpenDialog() {
    m_dlg.m_useSettingsFile = false;  // a console run never changes the window's settings
    m_dlg.Surface().SetModalHost(&m_host);
    m_dlg.Surface().SetObserver(&m_observer);
    m_dlg.OnInitDialog();
    (void)m_observer.Take(0ms);  // the dialog's initial texts tell nothing here
}

void ConsoleRun::FillControls() {
    const CliOptions& o = m_options;
    m_dlg.CheckDlgButton(IDC_CHK_BAIDU, o.baidu ? 1 : 0);
    m_dlg.CheckDlgButton(IDC_CHK_GOOGLEHK, o.google ? 1 : 0);
    m_dlg.CheckDlgButton(IDC_RADIO_ONLYLIST, o.nextLevel ? 0 : 1);
    m_dlg.CheckDlgButton(IDC_RADIO_NEXTLEVEL, o.nextLevel ? 1 : 0);
    m_dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, CString(std::to_string(o.threads)));
    CString additions;
    for (const std::string& word : o.additions) {
        if (!additions.IsEmpty()) additions += "\r\n";
        additions += Gbk(word);
    }
    m_dlg.SetDlgItemText(IDC_EDIT_ADDITIONWORD, additions);

    m_dlg.CheckDlgButton(IDC_CHK_SAVETOFILE, o.outputPath.empty() ? 0 : 1);
    m_dlg.OnSaveToFileClicked();
    m_dlg.CheckDlgButton(IDC_RADIO_TXT, o.csv ? 0 : 1);
    m_dlg.CheckDlgButton(IDC_RADIO_CSV, o.csv ? 1 : 0);
    // Set after the format, without the window's extension update: the path stays as given.
    if (!o.outputPath.empty())
        m_dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, Gbk(AbsolutePath(o.outputPath)));

    if (!o.baiduHost.empty()) m_dlg.m_baiduHost = CString(o.baiduHost);
    if (!o.googleHost.empty()) m_dlg.m_googleHost = CString(o.googleHost);
}

std::optional<std::string> ConsoleRun::ImportKeywords() {
    m_host.QueueFileAnswer(AbsolutePath(m_options.keywordFile));
    m_dlg.OnImportKeywords();
    if (std::vector<CString> messages = NewMessages(); !messages.empty())
        return JoinFields(messages);
    if (m_dlg.m_readFailure.Failed()) return ReadFailureLine(m_dlg.m_readFailure);
    KeepNotes(m_observer.Take(0ms));
    return std::nullopt;
}

std::optional<std::string> ConsoleRun::RestoreProgress() {
    m_host.QueueFileAnswer(AbsolutePath(m_options.resumeFile));
    m_dlg.OnLoadProgress();
    if (std::vector<CString> messages = NewMessages(); !messages.empty())
        return JoinFields(messages);
    if (m_dlg.m_readFailure.Failed()) return ReadFailureLine(m_dlg.m_readFailure);
    // A restore shows no text of its own; every failure leaves its text in pane 0.
    const CString pane = m_dlg.m_statusBar.GetPaneText(0);
    if (!pane.IsEmpty()) return JoinFields({pane}) + " (" + m_options.resumeFile + ")";
    KeepNotes(m_observer.Take(0ms));
    m_notes.push_back("从第 " + m_dlg.GetDlgItemText(IDC_STATIC_SEARCHED).str() +
                      " 个关键字继续，共 " + m_dlg.GetDlgItemText(IDC_STATIC_TOTAL).str() +
                      " 个关键字");
    return std::nullopt;
}

std::optional<std::string> ConsoleRun::Start(const CString& importNote) {
    m_started = std::chrono::steady_clock::now();
    {
        // The workers inherit the block, so Ctrl-C always reaches this thread.
        InterruptBlock block;
        m_dlg.OnStart();
    }
    if (std::vector<CString> messages = NewMessages(); !messages.empty()) {
        if (m_dlg.m_keywords.IsEmpty() && !importNote.IsEmpty())
            messages.insert(messages.begin(), importNote);
        return JoinFields(messages);
    }
    for (const std::string& note : m_notes) m_display.Message(note);
    m_notes.clear();
    return std::nullopt;
}

void ConsoleRun::Watch() {
    for (;;) {
        // Read before the batch is taken: once it is 0, every row of the run is queued.
        const bool ended = m_dlg.m_launchedWorkers.load() == 0;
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
        m_dlg.OnStop();
        Print(m_observer.Take(0ms));  // "等待停止..." before the hint
        if (count == 1) m_display.Message("再按一次 Ctrl-C 中断正在进行的传输");
    }
    if (count >= 2 && !m_abortedAt) {
        m_display.Message("正在中断传输...");
        m_dlg.m_abortTransfers = true;
        m_abortedAt = std::chrono::steady_clock::now();
    }
}

// Standard output is gone (a closed pipe, a full disk): the run stops at once, as after two
// Ctrl-C, and the progress file is still written.
void ConsoleRun::StopAndAbort() {
    if (!m_stopped) {
        m_stopped = true;
        m_dlg.OnStop();
    }
    if (!m_abortedAt) {
        m_dlg.m_abortTransfers = true;
        m_abortedAt = std::chrono::steady_clock::now();
    }
}

void ConsoleRun::Print(ConsoleObserver::Batch batch) {
    if (!batch.rows.empty() && !m_outputFailed) {
        std::string lines;
        for (const ResultRow& row : batch.rows) lines += FindLine(row);
        if (m_stdoutIsTerminal) m_display.Hide();
        if (!WriteAll(STDOUT_FILENO, lines)) {
            m_outputFailed = true;
            if (errno != EPIPE)
                m_display.Message(kProgramName + std::string("标准输出写入失败：") +
                                  std::strerror(errno));
            StopAndAbort();
        }
        if (m_stdoutIsTerminal) m_display.Show();
    }
    m_printed += static_cast<int>(batch.rows.size());
    for (const CString& text : batch.paneTexts)
        if (!text.IsEmpty()) m_display.Message(ConsoleField(text));
}

void ConsoleRun::ShowProgress() {
    const auto counter = [this](int id) {
        const CString text = m_dlg.GetDlgItemText(id);
        return text == "-" ? std::string("0") : text.str();
    };
    ProgressState state;
    state.keyword = counter(IDC_STATIC_SEARCHED) + "/" + counter(IDC_STATIC_TOTAL);
    state.job = ConsoleField(m_dlg.m_statusBar.GetPaneText(2));
    state.addresses = m_printed;
    state.elapsed = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - m_started);
    m_display.Update(state);
}

bool ConsoleRun::SaveProgress() {
    if (m_options.saveProgressFile.empty()) return true;
    m_host.QueueFileAnswer(AbsolutePath(m_options.saveProgressFile));
    m_dlg.OnSaveProgress();
    if (std::vector<CString> messages = NewMessages(); !messages.empty()) {
        PrintError(JoinFields(messages));
        return false;
    }
    const CString pane = m_dlg.m_statusBar.GetPaneText(0);
    const bool saved = pane == Gbk("进度保存完成!");
    if (saved)
        m_display.Message(ConsoleField(pane) + " " + m_options.saveProgressFile);
    else
        PrintError(ConsoleField(pane) + " (" + m_options.saveProgressFile + ")");
    return saved;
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
        if (!text.IsEmpty()) m_notes.push_back(ConsoleField(text));
}

}  // namespace

int RunConsole(const CliOptions& options) {
    InstallInterruptHandlers();
    ConsoleRun run(options);
    return run.Run();
}
