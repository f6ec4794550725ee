// What one hostile peer, page or file costs: the wall time, the processor time and the growth of
// the process's peak resident memory while the program meets it, one case per process so that
// peaks never mix.
//   hostile_driver CASE [--quick]
// Fetches use the default bounds of every run (FetchOptions), or short ones with --quick.
// Prints one line: "case=NAME seconds=S cpu_seconds=C peak_growth_mib=M result=WHAT".
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/markup_bound.h"
#include "engine/network_scope.h"
#include "engine/results_page.h"
#include "platform/process.h"
#include "platform/scripted_modal_host.h"
#include "shell/headless_dialog.h"
#include "shell/message_map.h"
#include "shell/settings.h"
#include "support/fake_engine.h"
#include "support/generated_pages.h"
#include "support/hostile_markup.h"
#include "support/loopback_server.h"
#include "support/proxy_env.h"
#include "support/saved_pages.h"
#include "support/temp_folder.h"
#include "text/code_page.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool g_quick = false;

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long StatusKib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.starts_with(prefix)) return std::atol(line.c_str() + prefix.size());
    return -1;
}

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Starts a new peak: from here VmHWM counts from the present resident size.
void ResetPeak() {
    int fd = open("/proc/self/clear_refs", O_WRONLY);
    if (fd >= 0) {
        (void)!write(fd, "5", 1);
        close(fd);
    }
}

FetchOptions Bounds() {
    FetchOptions options;
    if (g_quick) {
        options.lowSpeedTimeSeconds = 2;
        options.totalTimeoutSeconds = 10;
        options.connectTimeoutSeconds = 2;
    }
    return options;
}

CString Get(const std::string& url) {
    return FetchPage(url, "GET", nullptr, 0, nullptr, 80, Bounds());
}

std::string Bytes(size_t n) {
    return std::to_string(n) + " bytes";
}

// What a case does once its files and servers are ready; it returns what came of it.
using Prepared = std::function<std::string()>;

// ---- peers --------------------------------------------------------------------------------

std::string FetchFrom(LoopbackScript script) {
    LoopbackServer server(std::move(script));
    server.Start();
    const CString page = Get(server.Url("/"));
    return Bytes(page.view().size()) + " kept, " + std::to_string(server.requestCount()) +
           " requests";
}

void Endless(LoopbackConnection& c, const std::string& headers) {
    if (!c.Send("HTTP/1.0 200 OK\r\n" + headers + "\r\n")) return;
    const std::string chunk(65536, 'e');
    while (c.Send(chunk)) {
    }
}

Prepared Peer(LoopbackScript script) {
    return [script] { return FetchFrom(script); };
}

void Silent(const LoopbackRequest&, LoopbackConnection& c) {
    c.Pause(600s);
}

void TrickleBytes(const LoopbackRequest&, LoopbackConnection& c) {
    if (!c.Send("HTTP/1.0 200 OK\r\n\r\n")) return;
    while (c.Send("t") && c.Pause(2s)) {
    }
}

// 5 KiB a second: far above the low-speed limit, so only the overall bound ends it.
void TrickleFast(const LoopbackRequest&, LoopbackConnection& c) {
    if (!c.Send("HTTP/1.0 200 OK\r\n\r\n")) return;
    while (c.Send(std::string(100, 't')) && c.Pause(20ms)) {
    }
}

void EndlessBody(const LoopbackRequest&, LoopbackConnection& c) {
    Endless(c, "");
}

void EndlessUtf8Body(const LoopbackRequest&, LoopbackConnection& c) {
    Endless(c, "Content-Type: text/html; charset=utf-8\r\n");
}

void EndlessHeaders(const LoopbackRequest&, LoopbackConnection& c) {
    if (!c.Send("HTTP/1.0 200 OK\r\n")) return;
    const std::string line = "X-Filler: " + std::string(1000, 'h') + "\r\n";
    while (c.Send(line)) {
    }
}

void ResetMidBody(const LoopbackRequest&, LoopbackConnection& c) {
    c.Send("HTTP/1.0 200 OK\r\nContent-Length: 10000000\r\n\r\n" + std::string(3000, 'p'));
    c.Pause(200ms);
    c.Reset();
}

std::string ParallelEndless(int fetches) {
    LoopbackServer server([](const LoopbackRequest&, LoopbackConnection& c) {
        Endless(c, "Content-Type: text/html; charset=utf-8\r\n");
    });
    server.Start();
    std::vector<size_t> sizes(static_cast<size_t>(fetches));
    std::vector<std::thread> threads;
    for (int i = 0; i < fetches; ++i)
        threads.emplace_back(
            [&, i] { sizes[static_cast<size_t>(i)] = Get(server.Url("/")).view().size(); });
    for (std::thread& t : threads) t.join();
    size_t total = 0;
    for (size_t s : sizes) total += s;
    return std::to_string(fetches) + " fetches, " + Bytes(total / static_cast<size_t>(fetches)) +
           " kept each";
}

// The whole answer is made, and the server started, before the measurement: only the fetch and
// what it keeps count.
Prepared Answer(const std::string& contentType, const std::string& body) {
    auto server = std::make_shared<LoopbackServer>(
        AnswerWith(HttpAnswer(200, "Content-Type: " + contentType + "\r\n", body)));
    server->Start();
    return [server] { return Bytes(Get(server->Url("/")).view().size()) + " kept"; };
}

// ---- files --------------------------------------------------------------------------------

// A headless dialog whose settings file, when it has one, lies in a folder of its own.
struct Dialog {
    explicit Dialog(CollectOptions options = HeadlessDialog::WithoutSettingsFile())
        : headless(InFolder(std::move(options))) {}
    CollectOptions InFolder(CollectOptions options) const {
        options.settingsFile = tmp.File("Setting.ini");
        return options;
    }
    void Import(const std::string& path) {
        host.QueueFileAnswer(path);
        dlg.OnImportKeywords();
    }
    TempFolder tmp;
    HeadlessDialog headless;
    ScriptedModalHost& host = headless.host;
    CCollectDlg& dlg = headless.dlg;
};

std::string MillionLines() {
    std::string text;
    for (int i = 0; i < 1000000; ++i) text += "kw" + std::to_string(i) + "\r\n";
    return text;
}

// Files are written before the measurement starts; only reading them counts.

Prepared ImportKeywords(std::string content) {
    auto d = std::make_shared<Dialog>();
    const std::string path = d->tmp.Write("keywords.txt", content);
    const double fileMib = static_cast<double>(content.size()) / (1 << 20);
    return [d, path, fileMib] {
        const long start = StatusKib("VmRSS");
        d->Import(path);
        // What the list costs against its file, the file's own bytes included.
        const double growthMib = static_cast<double>(StatusKib("VmHWM") - start) / 1024;
        char perMib[96];
        std::snprintf(perMib, sizeof perMib, ", file %.0f MiB, peak %.2f MiB per MiB of file",
                      fileMib, growthMib / fileMib);
        return std::to_string(d->dlg.KeywordCount()) + " keywords" + perMib;
    };
}

// 100 MiB of one-letter lines: the most lines a file of that size can hold, all one keyword.
std::string OneLetterLines() {
    std::string text;
    text.reserve(100u << 20);
    while (text.size() < (100u << 20)) text += "k\n";
    return text;
}

// 100 MiB of the shortest lines no two alike (counting in base 90 over printable ASCII): the
// most keywords a file of that size can hold, each kept, each in the table of repeats.
std::string DistinctShortLines() {
    std::string text;
    text.reserve(100u << 20);
    for (uint64_t n = 1; text.size() < (100u << 20); ++n) {
        for (uint64_t rest = n; rest > 0; rest = (rest - 1) / 90)
            text += static_cast<char>('!' + (rest - 1) % 90);
        text += '\n';
    }
    return text;
}

Prepared RunLongKeyword(int workers) {
    auto server =
        std::make_shared<LoopbackServer>(AnswerWith(HttpAnswer(200, "", "x@y.example.com")));
    server->Start();
    CollectOptions options = HeadlessDialog::WithoutSettingsFile();
    options.requestProfile = RequestProfile::kClassic;  // plain HTTP to the loopback server
    options.hosts.Set(kEngineBaidu, CString("127.0.0.1:" + std::to_string(server->port())));
    auto d = std::make_shared<Dialog>(options);
    const std::string path = d->tmp.Write("keywords.txt", std::string(50u << 20, 'k'));
    d->Import(path);
    return [d, server, workers] {
        ScopedProxyEnv env;
        CCollectDlg& dlg = d->dlg;
        dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, Gbk(d->tmp.File("#firstkeyword#.txt")));
        dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, FormatText("%d", workers));
        dlg.OnStart();
        while (!dlg.IsRunOver()) std::this_thread::sleep_for(1ms);
        return "8 jobs, " + std::to_string(server->requestCount()) + " requests, " +
               std::to_string(dlg.m_mailCount) + " records";
    };
}

Prepared LoadSettings(const std::string& content) {
    auto d = std::make_shared<Dialog>();
    d->tmp.Write("Setting.ini", content);
    return [d] {
        PersistSettings(d->dlg, false);
        PersistSettings(d->dlg, true);
        return "AdditionWord " + Bytes(d->dlg.GetDlgItemText(IDC_EDIT_ADDITIONWORD).view().size()) +
               " loaded, saved again";
    };
}

Prepared LoadProgress(const std::string& content) {
    auto d = std::make_shared<Dialog>();
    const std::string path = d->tmp.Write("noise.progress", content);
    return [d, path] {
        d->host.QueueFileAnswer(path);
        d->dlg.OnLoadProgress();
        return "pane 0: " + Utf8(d->dlg.m_statusBar.GetPaneText(0));
    };
}

// ---- a run whose linked pages never end -----------------------------------------------------

// A run in the next-level mode with `workers` workers, every one busy at once: each takes one
// Baidu results page of two results, and both pages they link to are endless bodies. The search
// engine is a proxy on loopback that answers results pages as the fake engine does and every
// other page with an endless body. `budgetMiB` is the run's body budget.
Prepared RunEndlessLinked(int workers, int budgetMiB) {
    FakeEngineOptions pages;
    pages.baiduResultsPerPage = 2;
    auto engine = std::make_shared<FakeEngine>(pages);
    auto server = std::make_shared<LoopbackServer>([engine](const LoopbackRequest& request,
                                                            LoopbackConnection& c) {
        if (request.target.find("www.baidu.com/s?") == std::string::npos)
            return Endless(c, "Content-Type: text/html; charset=utf-8\r\n");
        const FakeResponse page = engine->PageFor(request.target);
        c.Send(HttpAnswer(page.status, "Content-Type: " + page.contentType + "\r\n", page.body));
    });
    server->Start();
    CollectOptions options = HeadlessDialog::WithoutSettingsFile();
    options.requestProfile = RequestProfile::kClassic;  // plain HTTP through the proxy
    options.bodyBudgetMiB = budgetMiB;
    auto d = std::make_shared<Dialog>(options);
    // Eight results pages a keyword: enough keywords that every worker has a page of its own.
    std::vector<std::string> keywords;
    for (int k = 0; k < (workers + 7) / 8; ++k) keywords.push_back("kw" + std::to_string(k));
    d->dlg.SetKeywords(keywords);
    return [d, server, workers] {
        ScopedProxyEnv env(server->Url(""), server->Url(""));
        CCollectDlg& dlg = d->dlg;
        ClickToState(dlg, IDC_CHK_SAVETOFILE, false);
        ClickControl(dlg, IDC_RADIO_NEXTLEVEL);
        dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, FormatText("%d", workers));
        dlg.OnStart();
        while (!dlg.IsRunOver()) std::this_thread::sleep_for(1ms);
        const RunCounts counts = dlg.Counts();
        return std::to_string(counts.ResultsRequested()) + " results pages, " +
               std::to_string(counts.linkedFetched) + " endless pages fetched, " +
               std::to_string(counts.linkedFailed) + " failed";
    };
}

// ---- pages whose markup makes the parser's cost explode ---------------------------------------

// A results page read as a run reads it (its links and verdict), the page made before the
// measurement.
Prepared ReadPage(std::string page) {
    auto saved = std::make_shared<SavedResultsPage>(std::move(page), PageCharset::kUtf8,
                                                    "https://www.sogou.com/web?query=x");
    return [saved] {
        const ResultsPageReading reading = ReadSogouResults(saved->page);
        return "page of " + Bytes(saved->body.size()) + ", parser read " +
               Bytes(ParseableLength(saved->body)) + ", verdict " + VerdictName(reading.verdict);
    };
}

Prepared ReadSaved(const std::string& name) {
    auto saved = std::make_shared<SavedResultsPage>(ReadSavedPage(name), PageCharset::kUtf8,
                                                    "https://www.google.com.hk/search?q=google");
    return [saved] {
        const ResultsPageReading reading = ReadGoogleResults(saved->page);
        return "page of " + Bytes(saved->body.size()) + ", " +
               std::to_string(reading.links.size()) + " links";
    };
}

// A browser-profile run in the next-level mode, as the program starts by default, on one Baidu
// keyword whose 8 results pages of 2 results each link to pages of `linked` markup: every linked
// page under 16 KiB is read for a forwarding page.
Prepared RunWithLinkedPages(std::string linked, int workers) {
    FakeEngineOptions pages;
    pages.baiduResultsPerPage = 2;
    auto engine = std::make_shared<FakeEngine>(pages);
    engine->SetOverride([linked](const std::string& url) -> std::optional<FakeResponse> {
        if (url.find("www.baidu.com/s?") != std::string::npos) return std::nullopt;
        return FakeResponse(200, "text/html; charset=utf-8", linked);
    });
    engine->Start();
    CollectOptions options = HeadlessDialog::WithoutSettingsFile();
    options.fetch.caFile = engine->CaFile();
    options.searchIntervalMs = 0;
    auto d = std::make_shared<Dialog>(options);
    d->dlg.SetKeywords({"kw"});
    return [d, engine, workers, bytes = linked.size()] {
        ScopedProxyEnv env(engine->ProxyUrl(), engine->ProxyUrl());
        CCollectDlg& dlg = d->dlg;
        ClickToState(dlg, IDC_CHK_SAVETOFILE, false);
        ClickControl(dlg, IDC_RADIO_NEXTLEVEL);
        dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, FormatText("%d", workers));
        dlg.OnStart();
        while (!dlg.IsRunOver()) std::this_thread::sleep_for(1ms);
        const RunCounts counts = dlg.Counts();
        return std::to_string(counts.linkedFetched) + " linked pages of " + Bytes(bytes) +
               " read, " + std::to_string(counts.ResultsRequested()) + " results pages";
    };
}

// ---- closing --------------------------------------------------------------------------------

// A 100-worker run against an engine that answers every request after 300 ms, closed after a
// second; the time is the close's alone.
std::string CloseHundredWorkers(double* closeSeconds) {
    FakeEngine engine;
    engine.Start();
    ScopedProxyEnv env(engine.ProxyUrl(), engine.ProxyUrl());
    engine.SetDelay(300ms);
    Dialog d{CollectOptions()};  // closing saves the settings first
    CCollectDlg& dlg = d.dlg;
    // The settings loaded chose the default profile; the fake engine's pages are plain HTTP.
    dlg.m_options.requestProfile = RequestProfile::kClassic;
    std::vector<std::string> keywords;
    for (int k = 0; k < 50; ++k) keywords.push_back("kw" + std::to_string(k));
    dlg.SetKeywords(keywords);
    dlg.SetDlgItemText(IDC_EDIT_THREADCOUNT, "100");
    ClickControl(dlg, IDC_RADIO_NEXTLEVEL);
    dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, Gbk(d.tmp.File("#firstkeyword#.txt")));
    dlg.OnStart();
    std::this_thread::sleep_for(1s);
    const Clock::time_point start = Clock::now();
    dlg.OnClose();
    *closeSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    const size_t requests = engine.RequestCount();
    engine.Stop();
    return std::to_string(dlg.m_mailCount) + " records, " + std::to_string(requests) +
           " requests before the close";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: hostile_driver CASE [--quick]\n", stderr);
        return 2;
    }
    const std::string name = argv[1];
    g_quick = argc > 2 && std::strcmp(argv[2], "--quick") == 0;
    IgnoreBrokenPipes();
    const NetworkScope network;
    ScopedProxyEnv direct;  // every peer is on loopback, whatever the machine's proxy

    const std::map<std::string, std::function<Prepared()>> cases = {
        {"silent", [] { return Peer(Silent); }},
        {"trickle-byte-every-2s", [] { return Peer(TrickleBytes); }},
        {"trickle-5kib-per-s", [] { return Peer(TrickleFast); }},
        {"endless-body", [] { return Peer(EndlessBody); }},
        {"endless-body-utf8", [] { return Peer(EndlessUtf8Body); }},
        {"endless-body-x32", [] { return Prepared([] { return ParallelEndless(32); }); }},
        {"endless-headers", [] { return Peer(EndlessHeaders); }},
        {"redirect-loop", [] { return Peer(AnswerWith(HttpAnswer(302, "Location: /\r\n", ""))); }},
        {"reset-mid-body", [] { return Peer(ResetMidBody); }},
        {"invalid-utf8-1mib",
         [] { return Answer("text/html; charset=utf-8", RandomBytes(1u << 20, 1)); }},
        {"invalid-gbk-1mib",
         [] { return Answer("text/html; charset=gbk", RandomBytes(1u << 20, 2)); }},
        {"binary-16mib", [] { return Answer("image/png", RandomBytes(16u << 20, 3)); }},
        {"keywords-1m-lines", [] { return ImportKeywords(MillionLines()); }},
        {"keywords-one-50mb-line", [] { return ImportKeywords(std::string(50u << 20, 'k')); }},
        {"keywords-100mib-one-letter-lines", [] { return ImportKeywords(OneLetterLines()); }},
        {"keywords-100mib-distinct-short-lines",
         [] { return ImportKeywords(DistinctShortLines()); }},
        {"run-50mb-keyword-4-workers", [] { return RunLongKeyword(4); }},
        {"run-50mb-keyword-100-workers", [] { return RunLongKeyword(100); }},
        {"settings-additionword-64mb",
         [] {
             return LoadSettings("[Velmora]\r\nAdditionWord=" + std::string(64u << 20, 'w') +
                                 "\r\n");
         }},
        {"settings-random-16mib", [] { return LoadSettings(RandomBytes(16u << 20, 4)); }},
        {"progress-random-16mib", [] { return LoadProgress(RandomBytes(16u << 20, 5)); }},
        // The shared body budget (default 1 GiB) against none: 1 TiB leaves only the 16 MiB cap
        // of each page.
        {"endless-linked-100-workers", [] { return RunEndlessLinked(100, kDefaultBodyBudgetMiB); }},
        {"endless-linked-1000-workers",
         [] { return RunEndlessLinked(1000, kDefaultBodyBudgetMiB); }},
        {"endless-linked-100-workers-no-budget",
         [] { return RunEndlessLinked(100, kMaxBodyBudgetMiB); }},
        // <p>, N <b> tags of k attributes, M times "<p>x": the parser rebuilds the N elements
        // with their attributes in every paragraph.
        {"results-page-84kb-formatting",
         [] { return ReadPage(RebuiltFormattingPage(1000, 7, 8000)); }},
        {"results-page-70kb-formatting",
         [] { return ReadPage(RebuiltFormattingPage(300, 30, 5500)); }},
        {"results-page-269kb-formatting",
         [] { return ReadPage(RebuiltFormattingPage(100, 50, 30000, 24)); }},
        {"results-page-largest-saved",
         [] { return ReadSaved("google_2021-11_google_num100-a-h3.html"); }},
        {"linked-pages-14kb-formatting-1-worker",
         [] { return RunWithLinkedPages(RebuiltFormattingPage(100, 10, 2000), 1); }},
        {"linked-pages-14kb-formatting-4-workers",
         [] { return RunWithLinkedPages(RebuiltFormattingPage(100, 10, 2000), 4); }},
    };

    double seconds = 0;
    long before = 0;
    std::string result;
    double cpuStart = CpuSeconds();
    if (name == "close-100-workers") {
        before = StatusKib("VmRSS");
        ResetPeak();
        cpuStart = CpuSeconds();
        result = CloseHundredWorkers(&seconds);
    } else {
        auto found = cases.find(name);
        if (found == cases.end()) {
            std::fprintf(stderr, "unknown case %s; cases:", name.c_str());
            for (const auto& c : cases) std::fprintf(stderr, " %s", c.first.c_str());
            std::fputs(" close-100-workers\n", stderr);
            return 2;
        }
        Prepared run = found->second();
        before = StatusKib("VmRSS");
        ResetPeak();
        cpuStart = CpuSeconds();
        const Clock::time_point start = Clock::now();
        result = run();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double cpu = CpuSeconds() - cpuStart;
    const long peak = StatusKib("VmHWM");
    std::printf("case=%s seconds=%.3f cpu_seconds=%.3f peak_growth_mib=%.1f result=%s\n",
                name.c_str(), seconds, cpu, static_cast<double>(peak - before) / 1024.0,
                result.c_str());
    // A case may leave a peer that never ends on its own (the silent one): do not wait for it.
    std::fflush(stdout);
    _exit(0);
}
