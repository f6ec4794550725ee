// velmora-cli stopped while many workers wait for slow pages, then resumed from the progress file
// it saved: whatever ended the first run, the second asks for every page the first did not read.
#include <gtest/gtest.h>

#include <csignal>
#include <set>

#include "e2e/cli_fixture.h"
#include "support/expected_search.h"

namespace {

using namespace std::chrono_literals;

// Long enough for the signals to arrive while every worker still waits for its page; short
// enough to keep the test quick.
constexpr auto kPageDelay = 1s;

struct StopCase {
    const char* name;
    std::vector<int> signals;  // one after another, once the run has said it is stopping
    int workers;
    bool nextLevel;  // the signals come while every worker fetches its first linked page
    int exitStatus;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class CliResumeThreadTest : public CliFixture, public ::testing::WithParamInterface<StopCase> {
protected:
    // Every page a whole run of the keywords reads: the results pages and, in the next-level
    // mode, the pages they link to.
    std::vector<std::string> EveryPage(const std::vector<std::string>& keywords,
                                       bool nextLevel) const {
        std::vector<std::string> pages;
        for (const std::string& url : ExpectedSearchUrls(keywords, {}, true, false)) {
            pages.push_back(url);
            if (!nextLevel) continue;
            for (const std::string& link : engine.LinksOf(url)) pages.push_back(link);
        }
        return pages;
    }
};

TEST_P(CliResumeThreadTest, TheResumedRunAsksForEveryPageTheStoppedOneDidNotRead) {
    const StopCase& c = GetParam();
    std::vector<std::string> keywords;
    for (int k = 0; k < 16; ++k) keywords.push_back("K" + std::to_string(k));
    const std::string keywordFile = KeywordFile(keywords);
    const std::string progress = folder.File("run.progress");
    const std::vector<std::string> mode = {"--mode", c.nextLevel ? "next" : "list"};

    engine.SetDelay(kPageDelay);
    std::vector<std::string> args = {
        "--keywords",      keywordFile, "--threads",         std::to_string(c.workers),
        "--save-progress", progress,    "--request-profile", "classic"};
    args.insert(args.end(), mode.begin(), mode.end());
    std::set<std::string> read;
    {
        ChildProcess child(VELMORA_CLI_PATH, args, Env());
        // Every worker has sent its request (in the next-level mode: of its first linked page).
        const size_t inFlight = static_cast<size_t>(c.workers) * (c.nextLevel ? 2 : 1);
        ASSERT_TRUE(engine.WaitForRequests(inFlight, 20s));
        for (const int signal : c.signals) {
            child.Signal(signal);
            ASSERT_TRUE(child.WaitForErr("等待停止...", 20s));
        }
        const ChildResult run = child.Wait(30s);
        ASSERT_EQ(run.exitStatus, c.exitStatus) << run.err;
        for (const PrintedFind& find : ParseFinds(run.out)) read.insert(find.source);
    }

    engine.SetDelay(0ms);
    engine.ClearRequests();
    std::vector<std::string> resumeArgs = {"--resume",          progress, "--threads", "8",
                                           "--request-profile", "classic"};
    resumeArgs.insert(resumeArgs.end(), mode.begin(), mode.end());
    const ChildResult resumed = Cli(resumeArgs);
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    const std::vector<std::string> requests = engine.Requests();
    const std::set<std::string> asked(requests.begin(), requests.end());

    std::vector<std::string> neverRead;
    for (const std::string& page : EveryPage(keywords, c.nextLevel))
        if (read.count(page) == 0 && asked.count(page) == 0) neverRead.push_back(page);
    EXPECT_EQ(neverRead, std::vector<std::string>()) << folder.Read("run.progress");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, CliResumeThreadTest,
    ::testing::Values(StopCase{"Terminate", {SIGTERM}, 16, false, 143},
                      StopCase{"CtrlCTwice", {SIGINT, SIGINT}, 100, false, 130},
                      StopCase{"HangUp", {SIGHUP}, 64, false, 129},
                      StopCase{"CtrlCBetweenLinkedPages", {SIGINT}, 16, true, 130}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
