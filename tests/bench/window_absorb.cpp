// How many result rows per second the window absorbs, offscreen, and how responsive it stays:
//   window_absorb [--rows N] [--producers P] [--memory window|headless]
// P threads report N finds as fast as they can, as a run's workers do (numbered and announced by
// the run's find reporter, the dialog listening), first into a dialog without a window (the peer:
// what reporting costs without anything shown), then into a dialog with its window shown. The
// window has absorbed the flood when its list shows the row numbered N. Meanwhile a 5 ms timer on
// the user-interface thread measures how long the event loop is ever kept from running. Prints
// one line per measurement.
// With --memory only one of them runs, and the line gives the growth of the resident set from
// before the dialog was made to after it took the rows (and the window showed them), beside the
// bytes of the rows' own texts (ID, address, title, source page).

#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/network_scope.h"
#include "gui/collect_window.h"
#include "gui/qt_modal_host.h"
#include "gui/results_model.h"
#include "platform/process.h"
#include "run/find_reporter.h"
#include "shell/headless_dialog.h"
#include "shell/message_map.h"
#include "text/code_page.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Rows {
    std::vector<std::string> addresses, titles, sources;
};

// Distinct finds like those of real pages: an address, a Chinese title, the page they came from.
Rows MakeRows(int n) {
    Rows rows;
    const std::string title = "第一号公司 - 联系我们 - 采购与销售";
    for (int i = 0; i < n; ++i) {
        rows.addresses.push_back(FormatText("contact%d@site%d.example.com", i, i % 977).str());
        rows.titles.push_back(title);
        rows.sources.push_back(
            FormatText("http://site%d.example.com/page/%d/index.html", i % 977, i).str());
    }
    return rows;
}

// The finds of a run on their way to the dialog, as the run's workers send them.
struct Reporting {
    explicit Reporting(CCollectDlg& dlg) : events(&dlg, [] { return RunCounts(); }) {}
    EventStrand events;
    FindReporter finds{events};
};

// Starts `producers` threads that report rows [0, n) between them.
std::vector<std::thread> Produce(Reporting& reporting, const Rows& rows, int producers) {
    std::vector<std::thread> threads;
    const int n = static_cast<int>(rows.addresses.size());
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&reporting, &rows, p, producers, n] {
            for (int i = p; i < n; i += producers) {
                reporting.finds.Report(rows.addresses[i], rows.titles[i], rows.sources[i], nullptr);
                reporting.events.Deliver();
            }
        });
    }
    return threads;
}

// The resident set of this process, in KiB.
long ResidentKib() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

size_t TextBytes(const Rows& rows) {
    size_t bytes = 0;
    for (size_t i = 0; i < rows.addresses.size(); ++i)
        bytes += std::to_string(i + 1).size() + rows.addresses[i].size() +
                 Gbk(rows.titles[i]).view().size() + rows.sources[i].size();
    return bytes;
}

void Prepare(CCollectDlg& dlg) {
    ClickToState(dlg, IDC_CHK_SAVETOFILE, false);
}

double Headless(const Rows& rows, int producers) {
    HeadlessDialog headless;
    CCollectDlg& dlg = headless.dlg;
    Prepare(dlg);
    Reporting reporting(dlg);
    const auto start = Clock::now();
    for (std::thread& t : Produce(reporting, rows, producers)) t.join();
    reporting.events.DeliverAll();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long HeadlessGrowthKib(const Rows& rows, int producers) {
    const long before = ResidentKib();
    HeadlessDialog headless;
    Prepare(headless.dlg);
    Reporting reporting(headless.dlg);
    for (std::thread& t : Produce(reporting, rows, producers)) t.join();
    reporting.events.DeliverAll();
    return ResidentKib() - before;
}

struct WindowFigures {
    double seconds = 0;
    long residentGrowthKib = 0;
    double maxStallMs = 0;
    double p99StallMs = 0;
};

bool ShowsLastRow(const gui::ResultsModel& model, int n) {
    const int count = model.rowCount();
    return count > 0 && model.data(model.index(count - 1, 0)).toString().toInt() == n;
}

WindowFigures InWindow(const Rows& rows, int producers) {
    const long residentBefore = ResidentKib();
    gui::QtModalHost host;
    CCollectDlg dlg(HeadlessDialog::WithoutSettingsFile());
    gui::CollectWindow window(dlg, host);
    Prepare(dlg);
    window.show();
    QApplication::processEvents();

    std::vector<double> gaps;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        gaps.push_back(static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    const int n = static_cast<int>(rows.addresses.size());
    sinceTick.start();
    ticker.start();
    const auto start = Clock::now();
    Reporting reporting(dlg);
    std::vector<std::thread> threads = Produce(reporting, rows, producers);
    while (!ShowsLastRow(*window.Results(), n))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    WindowFigures figures;
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ticker.stop();
    for (std::thread& t : threads) t.join();
    // The list lays out and paints what it took, as a screen would show it.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 50);
    figures.residentGrowthKib = ResidentKib() - residentBefore;
    std::sort(gaps.begin(), gaps.end());
    if (!gaps.empty()) {
        figures.maxStallMs = gaps.back();
        figures.p99StallMs = gaps[gaps.size() * 99 / 100];
    }
    return figures;
}

[[noreturn]] void Usage() {
    std::fputs("usage: window_absorb [--rows N] [--producers P] [--memory window|headless]\n",
               stderr);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    int n = 200000;
    int producers = 8;
    std::string memory;
    for (int i = 1; i < argc; ++i) {
        if (i + 1 >= argc) Usage();
        if (std::strcmp(argv[i], "--memory") == 0)
            memory = argv[++i];
        else if (std::strcmp(argv[i], "--rows") == 0)
            n = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--producers") == 0)
            producers = std::atoi(argv[++i]);
        else
            Usage();
    }
    if (n < 1 || producers < 1) Usage();

    IgnoreBrokenPipes();
    const NetworkScope network;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // no other thread runs yet
    QApplication app(argc, argv);

    const Rows rows = MakeRows(n);
    if (memory == "window") {
        const WindowFigures window = InWindow(rows, producers);
        std::printf("rows=%d producers=%d resident_growth_kib=%ld text_bytes=%zu\n", n, producers,
                    window.residentGrowthKib, TextBytes(rows));
        return 0;
    }
    if (memory == "headless") {
        std::printf("rows=%d producers=%d resident_growth_kib=%ld text_bytes=%zu\n", n, producers,
                    HeadlessGrowthKib(rows, producers), TextBytes(rows));
        return 0;
    }
    if (!memory.empty()) Usage();
    // The peer runs before and after the window, so that neither side alone pays for warming up
    // the allocator and the caches; the faster of its two runs counts.
    const double before = Headless(rows, producers);
    const WindowFigures window = InWindow(rows, producers);
    const double headless = std::min(before, Headless(rows, producers));
    std::printf(
        "rows=%d producers=%d headless_seconds=%.4f window_seconds=%.4f "
        "max_stall_ms=%.1f p99_stall_ms=%.1f\n",
        n, producers, headless, window.seconds, window.maxStallMs, window.p99StallMs);
    return 0;
}
