// Address harvesting speed on a generated 1 MiB GBK page with 20 addresses.
#include <benchmark/benchmark.h>

#include "engine/page_harvest.h"
#include "support/generated_pages.h"

namespace {

// The generated page is code page 936, read as GB18030.
const PageCharsetDecision kGbk{"GB18030", CharsetSource::kHeader};

void BM_ExtractMails(benchmark::State& state) {
    const CString page(GenerateGbkPage(1u << 20, 20));
    for (auto _ : state) benchmark::DoNotOptimize(HarvestPage(page.view(), kGbk));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page.GetLength());
}
BENCHMARK(BM_ExtractMails)->Unit(benchmark::kMicrosecond);

}  // namespace
