// FetchPage pages per second from a loopback server, with 1, 8 and 64 threads fetching at once.
// Each page is a UTF-8 results-like page of about 30 KB, so the conversion to code page 936 is
// part of the cost, as it is for most pages today.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/fetch_page.h"
#include "engine/network_scope.h"
#include "platform/process.h"
#include "support/loopback_server.h"
#include "support/proxy_env.h"
#include "support/results_pages.h"
#include "text/code_page.h"

namespace {

std::unique_ptr<NetworkScope> g_network;
std::unique_ptr<ScopedProxyEnv> g_env;
std::unique_ptr<LoopbackServer> g_server;

// Runs on one thread before each run's threads start: the proxy environment and libcurl's
// one-time set-up are only touched there.
void StartServer(const benchmark::State&) {
    IgnoreBrokenPipes();
    if (!g_network) g_network = std::make_unique<NetworkScope>();
    g_env = std::make_unique<ScopedProxyEnv>();
    const CString gbkPage(MakeBaiduResultsPage(10, 30 * 1024));
    const std::string utf8Page = Utf8(gbkPage);
    g_server = std::make_unique<LoopbackServer>(
        AnswerWith(HttpAnswer(200, "Content-Type: text/html; charset=utf-8\r\n", utf8Page)));
    g_server->Start();
}

void StopServer(const benchmark::State&) {
    g_server.reset();
    g_env.reset();
}

void BM_FetchPage(benchmark::State& state) {
    const std::string url = g_server->Url("/s?wd=x&pn=0");
    size_t bytes = 0;
    for (auto _ : state) {
        CString page = FetchPage(url, "GET", nullptr, 0, nullptr, 80);
        if (page.IsEmpty()) {
            state.SkipWithError("empty page");
            break;
        }
        bytes += static_cast<size_t>(page.GetLength());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_FetchPage)
    ->Setup(StartServer)
    ->Teardown(StopServer)
    ->Threads(1)
    ->Threads(8)
    ->Threads(64)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
