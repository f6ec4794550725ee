// The fixture of the console program's end-to-end tests: the fake search engine on 127.0.0.1, a
// folder of the test's own, and the real velmora-cli started as a child process with http_proxy
// and https_proxy pointing at the engine (and no other proxy variable).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "e2e/child_process.h"
#include "support/fake_engine.h"
#include "support/temp_folder.h"

// One line of velmora-cli's standard output.
struct PrintedFind {
    std::string id, address, title, source;
    bool operator<(const PrintedFind& o) const;
    bool operator==(const PrintedFind& o) const = default;
};

// The finds printed, in order; a line without exactly four fields fails the test.
std::vector<PrintedFind> ParseFinds(const std::string& out);

// The code-page-936 form of a UTF-8 literal, and back.
std::string Gb(const char* utf8);
std::string U8(const std::string& gbk);

class CliFixture : public ::testing::Test {
protected:
    static FakeEngineOptions Options();
    CliFixture();
    void SetUp() override;
    void TearDown() override;

    // The environment of every run: the proxies, and a home and configuration folder of the
    // test's own.
    std::map<std::string, std::string> Env() const;
    ChildResult Cli(const std::vector<std::string>& args,
                    std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // A keyword file of code-page-936 keywords, CR LF after each.
    std::string KeywordFile(const std::vector<std::string>& keywords,
                            const std::string& name = "keywords.txt");
    // The title the harvest gives a results page of `url`, in UTF-8.
    static std::string ResultsPageTitle(const std::string& url);

    FakeEngine engine;
    TempFolder folder;
};
