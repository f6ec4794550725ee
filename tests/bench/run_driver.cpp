// One whole run of the run core against a search engine reached through a proxy, for timing
// against other HTTP clients over the same pages:
//   run_driver --proxy URL [--threads N] [--keywords N] [--mode next|list]
//              [--profile classic|browser] [--cacert FILE]
// Keywords are kw0 .. kwN-1 on both engines. Prints "pages=P seconds=S": the rows harvested (the
// fake engine puts one address on every page) and the time from Start until the last worker
// ended. The browser profile asks for results pages over https (trusting --cacert beside the
// system's certificates) without pacing: the interval between one engine's pages is a wait of
// the user's choosing, not the speed of the program.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/network_scope.h"
#include "platform/process.h"
#include "run/collector.h"
#include "support/proxy_env.h"

namespace {

[[noreturn]] void Usage() {
    std::fputs(
        "usage: run_driver --proxy URL [--threads N] [--keywords N] [--mode next|list]\n"
        "                  [--profile classic|browser] [--cacert FILE]\n",
        stderr);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    std::string proxy;
    std::string threads = "64";
    int keywords = 40;
    bool nextLevel = true;
    bool browser = false;
    std::string caFile;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const char* value = argv[i + 1];
        if (arg == "--proxy")
            proxy = value;
        else if (arg == "--threads")
            threads = value;
        else if (arg == "--keywords")
            keywords = std::atoi(value);
        else if (arg == "--mode")
            nextLevel = std::strcmp(value, "list") != 0;
        else if (arg == "--profile")
            browser = std::strcmp(value, "browser") == 0;
        else if (arg == "--cacert")
            caFile = value;
        else
            Usage();
    }
    if (argc % 2 == 0 || proxy.empty() || keywords < 1) Usage();

    IgnoreBrokenPipes();
    const NetworkScope network;
    ScopedProxyEnv env(proxy, proxy);

    RunSettings settings;
    std::vector<std::string> words;
    for (int k = 0; k < keywords; ++k) words.push_back("kw" + std::to_string(k));
    settings.keywords = std::make_shared<const PackedTextList>(KeywordListOf(words));
    settings.engines = {kEngineBaidu, kEngineGoogleHk};
    settings.mode = nextLevel ? RunMode::kLinkedPages : RunMode::kResultsPages;
    settings.threads = std::atoi(threads.c_str());
    settings.requests.profile = browser ? RequestProfile::kBrowser : RequestProfile::kClassic;
    settings.requests.searchIntervalMs = 0;
    settings.requests.fetch.caFile = caFile;

    Collector collector;
    const auto start = std::chrono::steady_clock::now();
    if (const std::optional<RunError> error = collector.Start(settings)) {
        std::fprintf(stderr, "run_driver: the run did not start (%d)\n", error->kind);
        return 1;
    }
    collector.Wait(std::chrono::milliseconds::max());
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    std::printf("pages=%d seconds=%.4f\n", collector.Snapshot().counts.finds, elapsed.count());
    return 0;
}
