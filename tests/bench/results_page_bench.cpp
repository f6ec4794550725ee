// Reading a results page with its verdict, beside a bare parse of the same bytes by gumbo (the
// parser the readers use) and by libxml2's HTML parser, and the scan that bounds what gumbo reads
// (markup_bound.h, part of every reading), in one run. Pages: a generated Baidu page
// of 1 MiB in GBK with 100 result blocks, the saved Google page of 100 results (1.3 MiB of
// UTF-8), 16 MiB of nested <div>, which the readers parse only up to their work bound, and the
// saved Bing page of ten click-tracking results (113 KiB of UTF-8).
// "per_MiB" is the time of one reading of a MiB of the page.
#include <benchmark/benchmark.h>
#include <gumbo.h>
#include <libxml/HTMLparser.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/markup_bound.h"
#include "engine/results_page.h"
#include "support/results_pages.h"
#include "text/code_page.h"

namespace {

struct BenchPage {
    std::string body;  // as sent
    PageCharset charset;
    std::string utf8;  // what the parsers read
    const char* finalUrl;
    ResultsPageReading (*read)(const ResultsPage&);
};

BenchPage BaiduPage() {
    std::string body = MakeBaiduResultsPage(100, 1u << 20);
    std::string utf8 = Utf8(CString(body));
    return {std::move(body), PageCharset::kAnsi, std::move(utf8), "https://www.baidu.com/s?wd=x",
            ReadBaiduResults};
}

std::string SavedPage(const std::string& name) {
    std::ifstream in(std::string(VELMORA_TEST_DATA_DIR) + "/pages/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

BenchPage GooglePage() {
    std::string body = SavedPage("google_2021-11_google_num100-a-h3.html");
    return {body, PageCharset::kUtf8, body, "https://www.google.com/search?q=google",
            ReadGoogleResults};
}

BenchPage BingPage() {
    std::string body = SavedPage("bing_2026-04_javascript-tutorial_ck-a.html");
    return {body, PageCharset::kUtf8, body, "https://www.bing.com/search?q=javascript+tutorial",
            ReadBingResults};
}

BenchPage NestedPage() {
    std::string body;
    while (body.size() < (16u << 20)) body += "<div>";
    return {body, PageCharset::kUtf8, body, "https://www.sogou.com/web?query=x", ReadSogouResults};
}

const BenchPage& Page(int which) {
    static const BenchPage pages[] = {BaiduPage(), GooglePage(), NestedPage(), BingPage()};
    return pages[which];
}

const char* const kPageNames[] = {"baidu_1MiB_gbk", "google_saved_1.3MiB", "nested_div_16MiB",
                                  "bing_saved_113KiB"};

void Report(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["per_MiB"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(bytes) / (1 << 20),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(kPageNames[state.range(0)]);
}

void BM_ReadResultsPage(benchmark::State& state) {
    const BenchPage& bench = Page(static_cast<int>(state.range(0)));
    const CString text = DecodePage(CString(bench.body), bench.charset);
    ResultsPage page;
    page.body = bench.body;
    page.charset = bench.charset;
    page.finalUrl = bench.finalUrl;
    page.status = 200;
    page.text = &text;
    page.count = 100;
    size_t links = 0;
    for (auto _ : state) {
        const ResultsPageReading reading = bench.read(page);
        links = reading.links.size();
        benchmark::DoNotOptimize(reading.verdict);
    }
    state.counters["links"] = static_cast<double>(links);
    Report(state, bench.body.size());
}
BENCHMARK(BM_ReadResultsPage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_GumboParse(benchmark::State& state) {
    const std::string& utf8 = Page(static_cast<int>(state.range(0))).utf8;
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    for (auto _ : state)
        gumbo_destroy_output(&options,
                             gumbo_parse_with_options(&options, utf8.data(), utf8.size()));
    Report(state, utf8.size());
}
// The nested page is left out: gumbo alone takes minutes on it.
BENCHMARK(BM_GumboParse)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_PlanParse(benchmark::State& state) {
    const std::string& utf8 = Page(static_cast<int>(state.range(0))).utf8;
    size_t length = 0;
    for (auto _ : state) {
        length = PlanParse(utf8).length;
        benchmark::DoNotOptimize(length);
    }
    state.counters["read_MiB"] = static_cast<double>(length) / (1 << 20);
    Report(state, utf8.size());
}
BENCHMARK(BM_PlanParse)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_LibxmlParse(benchmark::State& state) {
    const std::string& utf8 = Page(static_cast<int>(state.range(0))).utf8;
    constexpr int kOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                             HTML_PARSE_NONET | HTML_PARSE_COMPACT;
    for (auto _ : state)
        xmlFreeDoc(
            htmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8", kOptions));
    Report(state, utf8.size());
}
BENCHMARK(BM_LibxmlParse)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
