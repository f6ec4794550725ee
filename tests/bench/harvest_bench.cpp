// Address harvesting speed on a generated 1 MiB GBK page with 20 addresses.
#include <benchmark/benchmark.h>

#include "engine/harvest.h"
#include "support/generated_pages.h"

namespace {

void BM_ExtractMails(benchmark::State& state) {
    const CString page(GenerateGbkPage(1u << 20, 20));
    for (auto _ : state) benchmark::DoNotOptimize(ExtractMails(page));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page.GetLength());
}
BENCHMARK(BM_ExtractMails)->Unit(benchmark::kMicrosecond);

}  // namespace
