// The fake search engine as a program of its own, for scripts and manual runs:
//   fake_engine [--port N] [--results N] [--delay-ms N] [--results-padding BYTES]
//               [--linked-padding BYTES] [--threads N] [--record FILE] [--ca-file FILE]
//               [--google-script-only yes]
// It listens on 127.0.0.1 (a free port unless --port is given), prints the port on the first line
// of standard output, and serves until SIGINT or SIGTERM. Point http_proxy and https_proxy at it.
// --results sets the results of every engine's pages. --record appends every requested URL to
// FILE, one a line, as it arrives. --ca-file writes the certificate a client must trust for the
// engine's https:// answers to FILE. --google-script-only yes answers every Google search with the
// page Google sends a client that runs no script.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/fake_engine.h"

namespace {

[[noreturn]] void Usage() {
    std::fputs(
        "usage: fake_engine [--port N] [--results N] [--delay-ms N] [--results-padding BYTES]\n"
        "                   [--linked-padding BYTES] [--threads N] [--record FILE]\n"
        "                   [--ca-file FILE] [--google-script-only yes]\n",
        stderr);
    std::exit(2);
}

long Number(const char* text) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0) Usage();
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    FakeEngineOptions options;
    long port = 0;
    long delayMs = 0;
    const char* record = nullptr;
    const char* caFile = nullptr;
    bool googleScriptOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) Usage();
        const char* value = argv[++i];
        if (arg == "--port")
            port = Number(value);
        else if (arg == "--results")
            options.baiduResultsPerPage = options.googleResultsPerPage =
                options.bingResultsPerPage = options.so360ResultsPerPage =
                    options.sogouResultsPerPage = static_cast<int>(Number(value));
        else if (arg == "--delay-ms")
            delayMs = Number(value);
        else if (arg == "--results-padding")
            options.resultsPagePadding = static_cast<size_t>(Number(value));
        else if (arg == "--linked-padding")
            options.linkedPagePadding = static_cast<size_t>(Number(value));
        else if (arg == "--threads")
            options.serverThreads = static_cast<int>(Number(value));
        else if (arg == "--record")
            record = value;
        else if (arg == "--ca-file")
            caFile = value;
        else if (arg == "--google-script-only" && std::strcmp(value, "yes") == 0)
            googleScriptOnly = true;
        else
            Usage();
    }
    if (port > 65535 || options.serverThreads < 1) Usage();

    // The signals are taken by sigwait below, so every thread the server starts must block them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    FILE* log = nullptr;
    if (record && !(log = std::fopen(record, "a"))) {
        std::fprintf(stderr, "fake_engine: cannot open %s: %s\n", record, std::strerror(errno));
        return 1;
    }
    FakeEngine engine(options);
    engine.SetDelay(std::chrono::milliseconds(delayMs));
    if (googleScriptOnly)
        engine.SetOverride([](const std::string& url) -> std::optional<FakeResponse> {
            if (url.find("://www.google.com.hk/search?") == std::string::npos) return std::nullopt;
            return FakeResponse{
                200, "text/html; charset=utf-8",
                "<html><body><noscript><meta content=\"0;url=/httpservice/retry/"
                "enablejs?sei=1\" http-equiv=\"refresh\"></noscript></body></html>"};
        });
    if (log) {
        engine.SetRequestListener([log](const std::string& url) {
            std::fprintf(log, "%s\n", url.c_str());
            std::fflush(log);
        });
    }
    if (!engine.Start(static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "fake_engine: cannot listen on 127.0.0.1:%ld\n", port);
        return 1;
    }
    if (caFile) {
        std::error_code error;
        std::filesystem::copy_file(engine.CaFile(), caFile,
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            std::fprintf(stderr, "fake_engine: cannot write %s: %s\n", caFile,
                         error.message().c_str());
            return 1;
        }
    }
    std::printf("%u\n", engine.Port());
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    engine.Stop();
    if (log) std::fclose(log);
    return 0;
}
