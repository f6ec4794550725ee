// ParseBaiduLinks against one search per result number, on a generated results page of about
// 1 MB with 100 results, as a worker meets it for every Baidu page in the next-level mode.
#include <benchmark/benchmark.h>

#include "engine/link_parse.h"
#include "support/results_pages.h"

namespace {

const CString& HundredResultPage() {
    static const CString page(MakeBaiduResultsPage(100, 1 << 20));
    return page;
}

void BM_ParseBaiduLinks(benchmark::State& state) {
    const CString& page = HundredResultPage();
    CStringArray links;
    for (auto _ : state) benchmark::DoNotOptimize(ParseBaiduLinks(page, links, 0, 100));
    state.SetBytesProcessed(state.iterations() * page.GetLength());
    state.counters["links"] = links.GetSize();
}
BENCHMARK(BM_ParseBaiduLinks)->Unit(benchmark::kMicrosecond);

void BM_ParseBaiduLinksOneSearchPerNumber(benchmark::State& state) {
    const CString& page = HundredResultPage();
    CStringArray links;
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseBaiduLinksStraightforward(page, links, 0, 100));
    state.SetBytesProcessed(state.iterations() * page.GetLength());
    state.counters["links"] = links.GetSize();
}
BENCHMARK(BM_ParseBaiduLinksOneSearchPerNumber)->Unit(benchmark::kMicrosecond);

}  // namespace
