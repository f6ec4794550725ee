// Runs spread over several processes: N shards of a keyword list make exactly the requests of one
// whole run and find exactly its finds, locally and through GNU parallel; a shard's progress file
// names its shard and a resume keeps to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <tuple>

#include "e2e/cli_fixture.h"
#include "support/expected_search.h"

namespace {

using namespace std::chrono_literals;

using Find = std::tuple<std::string, std::string, std::string>;  // address, title, source

std::vector<Find> FindsOf(const std::string& out) {
    std::vector<Find> finds;
    for (const PrintedFind& f : ParseFinds(out)) finds.emplace_back(f.address, f.title, f.source);
    return finds;
}

template <typename T>
std::vector<T> Sorted(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

const std::vector<std::string> kKeywords = {"K0", "K1", "K2", "K3", "K4", "K5", "K6"};

class CliShardThreadTest : public CliFixture {
protected:
    std::vector<std::string> RunArgs(const std::string& keywordFile) const {
        return {"--keywords",        keywordFile, "--addition", "A",    "--engine",  "baidu",
                "--engine",          "google",    "--mode",     "next", "--threads", "4",
                "--request-profile", "classic"};
    }

    // The whole run's requests and finds, in a sorted order.
    void RunWhole(const std::string& keywordFile) {
        const ChildResult whole = Cli(RunArgs(keywordFile));
        ASSERT_EQ(whole.exitStatus, 0) << whole.err;
        wholeRequests = Sorted(engine.Requests());
        wholeFinds = Sorted(FindsOf(whole.out));
        ASSERT_EQ(wholeRequests.size(), 7u * 2u * 2u * 8u * 4u);
        ASSERT_EQ(wholeFinds.size(), wholeRequests.size());
        engine.ClearRequests();
    }

    std::vector<std::string> wholeRequests;
    std::vector<Find> wholeFinds;
};

class CliShardUnionThreadTest : public CliShardThreadTest,
                                public ::testing::WithParamInterface<int> {};

// Every shard asks for its own keywords' pages only: together they ask for each page of the whole
// run exactly once, and find what it finds. More shards than keywords leave some with nothing to
// do, which is no failure.
TEST_P(CliShardUnionThreadTest, ShardsTogetherMakeExactlyTheWholeRun) {
    const int count = GetParam();
    const std::string keywordFile = KeywordFile(kKeywords);
    RunWhole(keywordFile);

    std::vector<std::string> requests;
    std::vector<Find> finds;
    for (int index = 0; index < count; ++index) {
        std::vector<std::string> args = RunArgs(keywordFile);
        args.insert(args.end(), {"--shard", std::to_string(index) + "/" + std::to_string(count)});
        const ChildResult shard = Cli(args);
        ASSERT_EQ(shard.exitStatus, 0) << shard.err;
        const std::vector<std::string> asked = engine.Requests();
        engine.ClearRequests();
        if (index >= static_cast<int>(kKeywords.size())) {
            EXPECT_TRUE(asked.empty());
            EXPECT_TRUE(Contains(shard.err, "没有关键字")) << shard.err;
            continue;
        }
        // Its own keywords' pages, and the pages they link to.
        std::vector<std::string> mine;
        for (size_t k = static_cast<size_t>(index); k < kKeywords.size(); k += count)
            for (const std::string& url : ExpectedSearchUrls({kKeywords[k]}, {"A"}, true, true)) {
                mine.push_back(url);
                for (const std::string& link : engine.LinksOf(url)) mine.push_back(link);
            }
        EXPECT_EQ(Sorted(asked), Sorted(mine)) << "shard " << index;
        requests.insert(requests.end(), asked.begin(), asked.end());
        const std::vector<Find> found = FindsOf(shard.out);
        finds.insert(finds.end(), found.begin(), found.end());
    }
    EXPECT_EQ(Sorted(requests), wholeRequests);
    EXPECT_EQ(Sorted(finds), wholeFinds);
}

INSTANTIATE_TEST_SUITE_P(Counts, CliShardUnionThreadTest, ::testing::Values(1, 3, 10),
                         [](const auto& info) { return std::to_string(info.param) + "Shards"; });

std::string ShardProgress(const std::string& keywordFile, int index, const char* shard) {
    return "[VivoZurevirProgress]\r\nKeywordFilePath=" + keywordFile +
           "\r\nKeyIndex=" + std::to_string(index) + "\r\nShard=" + shard +
           "\r\nKeywordsCleaned=1\r\n";
}

// A stopped shard saves the whole list's index with its shard; a resume without --shard adopts the
// shard and goes on with its remaining keywords only; one with another shard is refused, and so is
// a shard asked of a whole run's file, which would search the other shards' keywords as well.
TEST_F(CliShardThreadTest, AShardsProgressFileNamesItsShardAndAResumeKeepsToIt) {
    const std::string keywordFile = KeywordFile(kKeywords);
    const std::string progress = folder.File("shard.progress");
    // Shard 1 of 3 holds K1 and K4; it is stopped while K4's first page is fetched.
    const std::string k4 = ExpectedSearchUrls({"K4"}, {}, true, false)[0];
    engine.Hold([k4](const std::string& url) { return url == k4; });
    {
        ChildProcess child(VELMORA_CLI_PATH,
                           {"--keywords", keywordFile, "--shard", "1/3", "--threads", "1",
                            "--save-progress", progress, "--request-profile", "classic"},
                           Env());
        ASSERT_TRUE(engine.WaitForRequests(9, 20s));
        child.Signal(SIGINT);
        ASSERT_TRUE(child.WaitForErr("等待停止...", 20s));
        engine.Release();
        const ChildResult run = child.Wait(30s);
        ASSERT_EQ(run.exitStatus, 130) << run.err;
    }
    EXPECT_EQ(folder.Read("shard.progress"), ShardProgress(keywordFile, 4, "1/3"));
    const std::string whole = folder.Write("whole.progress",
                                           "[VivoZurevirProgress]\r\n"
                                           "KeywordFilePath=" +
                                               keywordFile + "\r\nKeyIndex=4\r\n");

    const struct {
        const char* name;
        std::string progress;
        std::vector<std::string> shard;
        int exitStatus;
        const char* said;
    } cases[] = {
        {"OtherShard", progress, {"--shard", "2/3"}, 2, "--shard 2/3：该进度文件不属于这个分片!"},
        {"OtherCount", progress, {"--shard", "1/4"}, 2, "--shard 1/4：该进度文件不属于这个分片!"},
        {"WholeRunAskedFor",
         progress,
         {"--shard", "0/1"},
         2,
         "--shard 0/1：该进度文件不属于这个分片!"},
        {"ShardOfAWholeRun",
         whole,
         {"--shard", "1/3"},
         2,
         "--shard 1/3：该进度文件不属于这个分片!"},
        {"Adopted", progress, {}, 0, "从第 2 个关键字继续，共 2 个关键字（分片 1/3）"},
        {"SameShard",
         progress,
         {"--shard", "1/3"},
         0,
         "从第 2 个关键字继续，共 2 个关键字（分片 1/3）"},
    };
    for (const auto& c : cases) {
        engine.ClearRequests();
        std::vector<std::string> args = {"--resume", c.progress,          "--threads",
                                         "1",        "--request-profile", "classic"};
        args.insert(args.end(), c.shard.begin(), c.shard.end());
        const ChildResult resumed = Cli(args);
        EXPECT_EQ(resumed.exitStatus, c.exitStatus) << c.name << resumed.err;
        EXPECT_TRUE(Contains(resumed.err, c.said)) << c.name << resumed.err;
        if (c.exitStatus == 0) {
            EXPECT_EQ(engine.Requests(), ExpectedSearchUrls({"K4"}, {}, true, false)) << c.name;
        } else {
            EXPECT_EQ(engine.RequestCount(), 0u) << c.name;
        }
    }
}

// The recipe for several hosts, with this machine standing in for them (GNU parallel's ":"). The
// keyword file's name holds what a shell would split or expand: parallel hands each argument to
// the shell of the host, which must get it back whole.
TEST_F(CliShardThreadTest, ParallelRecipeMergesTheFindsOfEveryShard) {
    const std::string keywordFile = KeywordFile(kKeywords, "key  words ($HOME) 'a' \"b\";*.txt");
    RunWhole(keywordFile);

    std::vector<std::string> args = {VELMORA_SOURCE_DIR "/deploy/parallel/velmora-parallel.sh",
                                     "2/:", "3", keywordFile, folder.File("out")};
    const std::vector<std::string> cliArgs = RunArgs(keywordFile);
    args.insert(args.end(), cliArgs.begin() + 2, cliArgs.end());  // all but --keywords FILE
    std::map<std::string, std::string> env = Env();
    env["VELMORA_CLI"] = VELMORA_CLI_PATH;
    folder.Write("home/.keep", "");  // parallel keeps its state in the home folder
    const ChildResult run = RunChild("/bin/bash", args, env, 120s);
    ASSERT_EQ(run.exitStatus, 0) << run.err << run.out;

    EXPECT_EQ(Sorted(engine.Requests()), wholeRequests);
    for (const char* shard : {"shard-0.txt", "shard-1.txt", "shard-2.txt"}) {
        EXPECT_FALSE(FindsOf(folder.Read(std::string("out/") + shard)).empty()) << shard;
        EXPECT_TRUE(Contains(folder.Read(std::string("out/") + shard + ".err"), "共找到"));
    }
    const std::vector<PrintedFind> merged = ParseFinds(folder.Read("out/finds.txt"));
    for (size_t i = 0; i < merged.size(); ++i) EXPECT_EQ(merged[i].id, std::to_string(i + 1));
    EXPECT_EQ(Sorted(FindsOf(folder.Read("out/finds.txt"))), wholeFinds);

    // Shards that fail are counted in the recipe's status, and the merge leaves out what they
    // did not find.
    args.insert(args.end(), {"--threads", "0"});
    const ChildResult refused = RunChild("/bin/bash", args, env, 120s);
    EXPECT_EQ(refused.exitStatus, 3) << refused.err << refused.out;
    EXPECT_EQ(folder.Read("out/finds.txt"), "");
    EXPECT_TRUE(Contains(folder.Read("out/shard-2.txt.err"), "--threads")) << refused.err;
}

}  // namespace
