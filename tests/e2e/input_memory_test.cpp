// Memory that runs out while an input file is read or taken apart makes it a file that cannot be
// read, for the reason "内存不足", and nothing else changes: never an abort. Each run is a process
// of its own under an address-space limit, which stands for a machine without the memory: either
// the file's bytes do not fit (a hole on the disk stands for them), or they fit and what is made
// of them does not.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/cli_fixture.h"
#include "io/file_outcomes.h"
#include "platform/file_system.h"

namespace {

// Sanitizers reserve terabytes of address space at start and end the process themselves when an
// allocation fails, so a limit shows nothing under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLimitsWork = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kLimitsWork = false;
#else
constexpr bool kLimitsWork = true;
#endif
#else
constexpr bool kLimitsWork = true;
#endif

constexpr size_t kMiB = size_t{1} << 20;

std::string Repeat(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

std::string ProgressNaming(const TempFolder& tmp, const std::string& keywordFile) {
    return tmp.Write("run.progress", "[VivoZurevirProgress]\r\nKeywordFilePath=" + keywordFile +
                                         "\r\nKeyIndex=0\r\n");
}

// 5 Mi keywords, no two alike: 25 MiB of bytes, whose list needs 20 MiB for the ends and 32 MiB
// for the table that finds repeats.
std::string LongKeywordList(const TempFolder& tmp) {
    constexpr std::string_view kDigits =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_-";
    std::string text;
    text.reserve(25 * kMiB);
    for (size_t i = 0; i < 5 * kMiB; ++i) {
        for (int shift = 18; shift >= 0; shift -= 6) text += kDigits[(i >> shift) & 63];
        text += '\n';
    }
    return tmp.Write("many.txt", text);
}

// The "name=value" lines read_input printed.
std::map<std::string, std::string> Fields(const std::string& out) {
    std::map<std::string, std::string> fields;
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = out.substr(start, end - start);
        const size_t eq = line.find('=');
        if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return fields;
}

struct MemoryCase {
    const char* name;
    long headroomMib;
    const char* kind;                            // what read_input does with the file
    std::string (*make)(const TempFolder& tmp);  // the file
    int outcome;                                 // ImportOutcome or RestoreOutcome
    int keywords;                                // what the dialog holds afterwards
};

class InputMemoryTest : public ::testing::TestWithParam<MemoryCase> {};

// The keyword list imported before a progress file is read stays as it was; an import that fails
// leaves none, as for any file that cannot be read.
TEST_P(InputMemoryTest, IsAFileThatCannotBeRead) {
    if (!kLimitsWork) GTEST_SKIP() << "an address-space limit shows nothing here";
    const MemoryCase& c = GetParam();
    TempFolder tmp;
    const std::string path = c.make(tmp);
    const ChildResult run = RunChild(
        VELMORA_READ_INPUT_PATH,
        {std::to_string(c.headroomMib), c.kind, path, tmp.Write("two.txt", "a\r\nb\r\n")}, {});
    ASSERT_EQ(run.signal, 0) << run.err;
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::map<std::string, std::string> fields = Fields(run.out);
    EXPECT_EQ(fields.at("outcome"), std::to_string(c.outcome)) << run.out;
    EXPECT_EQ(fields.at("reason"), kOutOfMemory);
    EXPECT_EQ(fields.at("keywords"), std::to_string(c.keywords));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputMemoryTest,
    ::testing::Values(
        MemoryCase{"keyword_file", 16, "keywords",
                   [](const TempFolder& t) { return t.MakeSparse("big.txt", 256 * kMiB); },
                   static_cast<int>(ImportOutcome::CannotRead), 0},
        MemoryCase{"keyword_list", 40, "keywords", LongKeywordList,
                   static_cast<int>(ImportOutcome::CannotRead), 0},
        MemoryCase{"progress_file", 16, "progress",
                   [](const TempFolder& t) { return t.MakeSparse("big.progress", 256 * kMiB); },
                   static_cast<int>(RestoreOutcome::CannotRead), 2},
        MemoryCase{"keyword_list_of_a_progress_file", 40, "progress",
                   [](const TempFolder& t) { return ProgressNaming(t, LongKeywordList(t)); },
                   static_cast<int>(RestoreOutcome::KeywordsUnreadable), 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct SettingsCase {
    const char* name;
    long headroomMib;
    std::string (*make)(const TempFolder& tmp);
};

class SettingsMemoryTest : public ::testing::TestWithParam<SettingsCase> {};

// The defaults load, and a save leaves the file alone rather than lose its lines.
TEST_P(SettingsMemoryTest, LoadsTheDefaultsAndLeavesTheFileAlone) {
    if (!kLimitsWork) GTEST_SKIP() << "an address-space limit shows nothing here";
    TempFolder tmp;
    const std::string path = GetParam().make(tmp);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const ChildResult run = RunChild(
        VELMORA_READ_INPUT_PATH, {std::to_string(GetParam().headroomMib), "settings", path}, {});
    ASSERT_EQ(run.signal, 0) << run.err;
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(Fields(run.out).at("threads"), "100");
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsMemoryTest,
    ::testing::Values(
        SettingsCase{"file", 16,
                     [](const TempFolder& t) { return t.MakeSparse("Setting.ini", 256 * kMiB); }},
        // One short line after another: the lines of the file take forty times its bytes.
        SettingsCase{
            "lines", 8,
            [](const TempFolder& t) { return t.Write("Setting.ini", Repeat("a\n", 128 * 1024)); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The console refuses with its one line and status 2, under a limit of 256 MiB that its start
// needs only a part of, and a file of the largest size accepted.
class CliOutOfMemoryThreadTest : public CliFixture {
protected:
    ChildResult LimitedCli(const std::vector<std::string>& args) {
        std::vector<std::string> shell = {"-c", "ulimit -v 262144 && exec \"$0\" \"$@\"",
                                          VELMORA_CLI_PATH};
        shell.insert(shell.end(), args.begin(), args.end());
        return RunChild("/bin/sh", shell, Env());
    }
};

TEST_F(CliOutOfMemoryThreadTest, RefusesEachFileThatDoesNotFit) {
    if (!kLimitsWork) GTEST_SKIP() << "an address-space limit shows nothing here";
    const std::string big = folder.MakeSparse("big.txt", kMaxReadFileBytes);
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--keywords", big}, big},
        {{"--resume", folder.MakeSparse("big.progress", kMaxReadFileBytes)},
         folder.File("big.progress")},
        {{"--resume", ProgressNaming(folder, big)}, big},
    };
    for (const auto& [args, named] : cases) {
        const ChildResult run = LimitedCli(args);
        EXPECT_EQ(run.exitStatus, 2) << args[1] << ": " << run.err;
        EXPECT_EQ(run.err, "velmora-cli: 无法读取文件：" + named + "（内存不足）\n") << args[1];
    }
    EXPECT_EQ(engine.RequestCount(), 0u);
}

}  // namespace
