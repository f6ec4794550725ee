// velmora-cli end to end: the real program against the fake search engine on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>

#include "e2e/cli_fixture.h"
#include "support/expected_search.h"
#include "support/small_disk.h"

namespace {

using namespace std::chrono_literals;

std::vector<PrintedFind> Sorted(std::vector<PrintedFind> v) {
    std::sort(v.begin(), v.end());
    return v;
}

std::string ProgressText(const std::string& keywordFile, int index) {
    return "[VivoZurevirProgress]\r\nKeywordFilePath=" + keywordFile +
           "\r\nKeyIndex=" + std::to_string(index) + "\r\nKeywordsCleaned=1\r\n";
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Finds, runs and refusals of the program; every run also makes threads of its own.
class CliRunThreadTest : public CliFixture {
protected:
    // What the harvest of each URL gives: its one address, its title and the URL itself.
    std::vector<PrintedFind> ExpectedFinds(const std::vector<std::string>& urls) const {
        std::vector<PrintedFind> finds;
        for (const std::string& url : urls) {
            const bool results = Contains(url, "/s?wd=") || Contains(url, "/search?q=");
            std::string title = results ? ResultsPageTitle(url) : "";
            if (!results) {
                // "http://site<N>-<e>.example.com/...": the linked page of result N.
                const std::string n = url.substr(11, url.find('-') - 11);
                title = "第" + n + "号公司 - 联系我们";
            }
            finds.push_back({"", FakeEngine::ExpectedAddress(url), title, url});
        }
        return finds;
    }

    static std::vector<PrintedFind> WithoutIds(std::vector<PrintedFind> finds) {
        for (PrintedFind& f : finds) f.id.clear();
        return finds;
    }

    static void ExpectNumberedFromOne(const std::vector<PrintedFind>& finds) {
        for (size_t i = 0; i < finds.size(); ++i)
            EXPECT_EQ(finds[i].id, std::to_string(i + 1)) << finds[i].source;
    }
};

TEST_F(CliRunThreadTest, OneWorkerAsksForEveryKeywordAdditionEngineAndPageInOrder) {
    const std::vector<std::string> keywords = {"K1", Gb("邮箱")};
    const std::string settingsBesideProgram =
        std::filesystem::path(VELMORA_CLI_PATH).parent_path() / "Setting.ini";
    const bool settingsExisted = std::filesystem::exists(settingsBesideProgram);

    const ChildResult run =
        Cli({"--keywords", KeywordFile(keywords), "--addition", "A", "--addition=附加", "--engine",
             "google", "--engine", "baidu", "--threads", "1", "--request-profile", "classic"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    const std::vector<std::string> expected =
        ExpectedSearchUrls(keywords, {"A", Gb("附加")}, true, true);
    ASSERT_EQ(expected.size(), 2u * 3u * 2u * 8u);
    EXPECT_EQ(engine.Requests(), expected);
    // One worker reports in the order it fetched: the finds follow the requests.
    const std::vector<PrintedFind> finds = ParseFinds(run.out);
    ExpectNumberedFromOne(finds);
    EXPECT_EQ(WithoutIds(finds), ExpectedFinds(expected));

    // Plain progress lines, since standard error is no terminal here.
    EXPECT_TRUE(Contains(run.err, "导入2关键字！\n运行中...\n")) << run.err;
    // A line for the jobs the display saw: which ones depends on timing.
    EXPECT_TRUE(Contains(run.err, "] 关键字 ")) << run.err;
    // A run that ended by itself says so; "已停止!" is for one that was stopped.
    EXPECT_TRUE(Contains(run.err, "运行结束!\n共找到 96 个地址")) << run.err;
    EXPECT_FALSE(Contains(run.err, "已停止!")) << run.err;
    EXPECT_FALSE(Contains(run.err, "\033")) << run.err;
    // The window's settings file is neither read nor written, wherever it would be.
    EXPECT_EQ(std::filesystem::exists(settingsBesideProgram), settingsExisted);
    EXPECT_FALSE(std::filesystem::exists(folder.File("home/.config/velmora")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("config/velmora")));
}

// A keyword file as people keep them: a blank line, spaces and a repeat. Each keyword is searched
// once, the import says what it left out, and a progress file written before lists were cleaned
// goes on at the keyword its index meant: its index 2, the repeated K1, leads to K3.
TEST_F(CliRunThreadTest, AnUntidyKeywordFileIsSearchedOnceAKeywordAndAnOldPositionByItsLine) {
    const std::string keywords = folder.Write("untidy.txt", "K1\r\n\r\n  K2 \r\nK1\r\nK3\r\n");
    const std::vector<std::string> engines = {"--engine", "baidu,google",      "--threads",
                                              "1",        "--request-profile", "classic"};
    std::vector<std::string> args = {"--keywords", keywords};
    args.insert(args.end(), engines.begin(), engines.end());
    ChildResult run = Cli(args);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(engine.Requests(), ExpectedSearchUrls({"K1", "K2", "K3"}, {}, true, true));
    EXPECT_TRUE(Contains(run.err, "导入3关键字！（忽略空行1个，重复1个）\n")) << run.err;

    engine.ClearRequests();
    const std::string old =
        folder.Write("old.progress",
                     "[VivoZurevirProgress]\r\nKeywordFilePath=" + keywords + "\r\nKeyIndex=2\r\n");
    args = {"--resume", old, "--save-progress", folder.File("new.progress")};
    args.insert(args.end(), engines.begin(), engines.end());
    run = Cli(args);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(engine.Requests(), ExpectedSearchUrls({"K3"}, {}, true, true));
    EXPECT_TRUE(Contains(run.err, "从第 3 个关键字继续，共 3 个关键字")) << run.err;
    EXPECT_EQ(folder.Read("new.progress"), ProgressText(keywords, 2));
}

TEST_F(CliRunThreadTest, NextLevelPrintsEveryFindWithItsTitleAndNoPageCanBreakALine) {
    const std::string hostile = "http://site1-b.example.com/4b/index.html";
    const std::string broken = "http://site2-g.example.com/4b/index.html";
    engine.SetOverride([hostile, broken](const std::string& url) -> std::optional<FakeResponse> {
        if (url == broken) return FakeResponse{500, "text/html", "x@broken.example.com"};
        if (url != hostile) return std::nullopt;
        return FakeResponse{200, "text/html; charset=utf-8",
                            "<title>Evil\tTitle\r\nNext\x1b[31mRed\x07\x7f"
                            "2J</title>contact1@site1-b.example.com"};
    });
    const ChildResult run =
        Cli({"--keywords", KeywordFile({"K"}), "--engine", "baidu", "--engine", "google", "--mode",
             "next", "--threads", "4", "--request-profile", "classic"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    const std::vector<std::string> search = ExpectedSearchUrls({"K"}, {}, true, true);
    std::vector<std::string> fetched = search;
    for (const std::string& url : search)
        for (const std::string& link : engine.LinksOf(url)) fetched.push_back(link);
    std::vector<std::string> requests = engine.Requests();
    std::sort(requests.begin(), requests.end());
    std::sort(fetched.begin(), fetched.end());
    EXPECT_EQ(requests, fetched);

    std::vector<std::string> harvested;
    std::copy_if(fetched.begin(), fetched.end(), std::back_inserter(harvested),
                 [&](const std::string& url) { return url != broken; });
    std::vector<PrintedFind> expected = ExpectedFinds(harvested);
    for (PrintedFind& f : expected)
        if (f.source == hostile) f.title = "evil title  next[31mred2j";
    const std::vector<PrintedFind> finds = ParseFinds(run.out);
    EXPECT_EQ(Sorted(WithoutIds(finds)), Sorted(expected));
    std::set<std::string> ids;
    for (const PrintedFind& f : finds) ids.insert(f.id);
    EXPECT_EQ(ids.size(), finds.size());
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 16 + 16 * 3 - 1);
    EXPECT_FALSE(Contains(run.out, "\x1b"));
}

class CliOutputFileThreadTest : public CliFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(CliOutputFileThreadTest, RecordsGoToTheNamedFileInTheChosenFormat) {
    const bool csv = GetParam();
    const std::string keyword = Gb("邮箱");
    std::vector<std::string> args = {"--keywords",        KeywordFile({keyword}),
                                     "--threads",         "3",
                                     "--output",          folder.File("#firstkeyword#_out.txt"),
                                     "--request-profile", "classic"};
    if (csv) args.insert(args.end(), {"--format", "csv"});
    const ChildResult run = Cli(args);
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    // The keyword is put into the name, and the format leaves the extension alone.
    const std::string written = folder.Read("邮箱_out.txt");
    ASSERT_FALSE(written.empty());
    const std::vector<PrintedFind> finds = ParseFinds(run.out);
    ASSERT_EQ(finds.size(), 8u);
    // A new CSV file is UTF-8 with a mark; a text file is code page 936.
    std::string expected = csv ? "\xEF\xBB\xBFID,邮箱地址,页面标题,来源页面\r\n" : "";
    for (const PrintedFind& f : finds)
        expected += csv ? f.id + "," + f.address + ",邮箱_百度搜索," + f.source + "\r\n"
                        : f.address + "\r\n";
    EXPECT_EQ(written, expected);
    // The end of the run names the file with the keyword put in (standard error is UTF-8).
    EXPECT_TRUE(Contains(run.err, "运行结束! 结果已保存到 " + folder.File("邮箱_out.txt") + "\n"))
        << run.err;
}

INSTANTIATE_TEST_SUITE_P(Formats, CliOutputFileThreadTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Csv" : "Text"; });

TEST_F(CliRunThreadTest, FirstInterruptStopsAfterTheCurrentPageAndSavesTheProgress) {
    const std::string keywords = KeywordFile({"K"});
    const std::string search = ExpectedSearchUrls({"K"}, {}, true, false)[0];
    const std::string firstLink = engine.LinksOf(search)[0];
    engine.Hold([firstLink](const std::string& url) { return url == firstLink; });

    ChildProcess child(
        VELMORA_CLI_PATH,
        {"--keywords", keywords, "--mode", "next", "--threads", "1", "--save-progress",
         folder.File("run.progress"), "--request-profile", "classic"},
        Env());
    ASSERT_TRUE(engine.WaitForRequests(2, 20s));
    child.Signal(SIGINT);
    EXPECT_TRUE(child.WaitForErr("等待停止...", 20s));
    engine.Release();
    const ChildResult run = child.Wait(30s);
    ASSERT_EQ(run.exitStatus, 130) << run.err;

    // The link being fetched is finished; the other links and the next pages are not asked for.
    EXPECT_EQ(engine.Requests(), (std::vector<std::string>{search, firstLink}));
    EXPECT_EQ(ParseFinds(run.out).size(), 2u);
    EXPECT_TRUE(Contains(run.err, "已停止!")) << run.err;
    EXPECT_EQ(folder.Read("run.progress"), ProgressText(keywords, 0));
}

TEST_F(CliRunThreadTest, SecondInterruptAbortsTransfersInFlight) {
    // No request is ever answered while the program runs.
    engine.Hold([](const std::string&) { return true; });
    const std::string keywords = KeywordFile({"K1", "K2"});
    ChildProcess child(VELMORA_CLI_PATH,
                       {"--keywords", keywords, "--threads", "3", "--save-progress",
                        folder.File("run.progress"), "--request-profile", "classic"},
                       Env());
    ASSERT_TRUE(engine.WaitForRequests(3, 20s));
    child.Signal(SIGINT);
    ASSERT_TRUE(child.WaitForErr("等待停止...", 20s));
    child.Signal(SIGINT);
    const ChildResult run = child.Wait(20s);
    // Every results page it asked for was cut off unread, but Ctrl-C ended the run: that row of the
    // exit table comes first.
    ASSERT_EQ(run.exitStatus, 130) << run.err;
    EXPECT_TRUE(Contains(run.err, "正在中断传输...")) << run.err;
    EXPECT_TRUE(
        Contains(run.err, "百度：结果页 3，成功 0，无结果 0，被拦截 0，无法识别 0，失败 3\n"))
        << run.err;
    EXPECT_EQ(engine.RequestCount(), 3u);
    EXPECT_EQ(folder.Read("run.progress"), ProgressText(keywords, 0));
    engine.Release();
}

TEST_F(CliRunThreadTest, SavedProgressRestoresAndTheNextRunContinuesFromItsKeyword) {
    const std::vector<std::string> keywords = {"K0", "K1", "K2", "K3"};
    const std::string keywordFile = KeywordFile(keywords, "列表/keywords.txt");
    const std::string progress = folder.File("进度.progress");
    // Stopped while the first page of K2 is being fetched.
    const std::string k2 = ExpectedSearchUrls({"K2"}, {}, true, false)[0];
    engine.Hold([k2](const std::string& url) { return url == k2; });
    {
        ChildProcess child(VELMORA_CLI_PATH,
                           {"--keywords", keywordFile, "--threads", "1", "--save-progress",
                            progress, "--request-profile", "classic"},
                           Env());
        ASSERT_TRUE(engine.WaitForRequests(17, 20s));
        child.Signal(SIGINT);
        ASSERT_TRUE(child.WaitForErr("等待停止...", 20s));
        engine.Release();
        const ChildResult run = child.Wait(30s);
        ASSERT_EQ(run.exitStatus, 130) << run.err;
        EXPECT_EQ(ParseFinds(run.out).size(), 17u);
    }
    EXPECT_EQ(folder.Read("进度.progress"), ProgressText(Gb(keywordFile.c_str()), 2));

    engine.ClearRequests();
    const ChildResult resumed = Cli({"--resume", progress, "--threads", "1", "--save-progress",
                                     progress, "--request-profile", "classic"});
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    EXPECT_TRUE(Contains(resumed.err, "从第 3 个关键字继续，共 4 个关键字")) << resumed.err;
    EXPECT_EQ(engine.Requests(), ExpectedSearchUrls(keywords, {}, true, false, 2));
    // A finished run leaves the position at its last keyword.
    EXPECT_EQ(folder.Read("进度.progress"), ProgressText(Gb(keywordFile.c_str()), 3));
}

TEST_F(CliRunThreadTest, LiveStatusLineWhenStandardErrorIsATerminal) {
    ChildProcess child(
        VELMORA_CLI_PATH,
        {"--keywords", KeywordFile({"K"}), "--threads", "2", "--request-profile", "classic"}, Env(),
        /*stderrTerminal=*/true);
    const ChildResult run = child.Wait(60s);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, "\r\033[K关键字 ")) << run.err;
    EXPECT_TRUE(Contains(run.err, "共找到 8 个地址")) << run.err;
    EXPECT_EQ(ParseFinds(run.out).size(), 8u);
}

// The progress file is written where it was named, and only a save that worked ends with status 0.
struct SaveCase {
    const char* name;
    const char* target;  // inside the test's folder, which holds the folder "gone"
    int exitStatus;
    const char* line;            // UTF-8, on standard error
    bool removeFolderDuringRun;  // "gone" is removed once the first page is asked for
};

// The longest name a folder takes leaves no room for the usual name of the temporary file.
const std::string kLongestName = std::string(246, 'p') + ".progress";

void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class CliSaveProgressThreadTest : public CliFixture,
                                  public ::testing::WithParamInterface<SaveCase> {};

TEST_P(CliSaveProgressThreadTest, ExitStatusFollowsTheSave) {
    const SaveCase& c = GetParam();
    folder.Write("gone/keep", "");
    if (c.removeFolderDuringRun)
        engine.SetRequestListener([this](const std::string&) {
            std::error_code ignored;
            std::filesystem::remove_all(folder.File("gone"), ignored);
        });
    const std::string keywords = KeywordFile({"K"});
    const std::string target = folder.File(c.target);
    const ChildResult run = Cli({"--keywords", keywords, "--threads", "2", "--save-progress",
                                 target, "--request-profile", "classic"});
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    EXPECT_TRUE(Contains(run.err, c.line + target)) << run.err;
    EXPECT_EQ(ParseFinds(run.out).size(), 8u);  // the run itself went through either way
    if (c.exitStatus == 0) {
        EXPECT_EQ(folder.Read(c.target), ProgressText(keywords, 0));
    }
    EXPECT_FALSE(folder.Exists(std::string(c.target) + ".progress"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliSaveProgressThreadTest,
    ::testing::Values(SaveCase{"ExactNameWithoutExtension", "run", 0, "进度保存完成! ", false},
                      SaveCase{"LongestName", kLongestName.c_str(), 0, "进度保存完成! ", false},
                      // Checked good before the run, gone after it.
                      SaveCase{"FolderRemovedDuringTheRun", "gone/run.progress", 1,
                               "velmora-cli: 进度保存失败! (", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct FullDiskCase {
    const char* name;
    const char* format;
    rlim_t room;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) {
    *os << c.name;
}

class CliFullDiskThreadTest : public CliFixture,
                              public ::testing::WithParamInterface<FullDiskCase> {};

// A full disk under the output file: the run goes on, and its end counts what the file did not
// take, names the file and the reason, and the status is 1. The file holds whole records only.
TEST_P(CliFullDiskThreadTest, EndsWithStatusOneAndTheCountOfRecordsNotWritten) {
    const FullDiskCase& c = GetParam();
    const std::string keywords = KeywordFile({"K1", "K2"});
    folder.Write("disk/keep", "");
    std::filesystem::remove(folder.File("disk/keep"));
    const std::string output = folder.File(std::string("disk/out.") + c.format);
    ChildResult run;
    std::string reason;
    {
        SmallDisk disk(folder.File("disk"), c.room);
        reason = disk.FullReason();
        run = Cli({"--keywords", keywords, "--mode", "next", "--threads", "4", "--output", output,
                   "--format", c.format, "--request-profile", "classic"});
        const std::string text = folder.Read(std::string("disk/out.") + c.format);
        const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
        const size_t written = c.format == std::string("csv") ? lines - 1 : lines;
        const size_t printed = ParseFinds(run.out).size();
        EXPECT_EQ(printed, 64u) << run.err;
        ASSERT_LT(written, printed);
        EXPECT_TRUE(text.empty() || text.ends_with("\r\n")) << "a torn record was left";
        const std::string where = output + "（" + reason + "）";
        EXPECT_TRUE(Contains(run.err, "结果文件写入失败：" + where)) << run.err;
        EXPECT_TRUE(Contains(
            run.err, "有" + std::to_string(printed - written) + "条结果未能写入结果文件：" + where))
            << run.err;
    }
    EXPECT_EQ(run.exitStatus, 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, CliFullDiskThreadTest,
                         ::testing::Values(FullDiskCase{"CsvFileFillsTheDisk", "csv", 4096},
                                           FullDiskCase{"TextFileOnAFullDisk", "txt", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Opening the CSV file needs room for its heading: without it the run is refused and no empty
// file is left behind.
TEST_F(CliRunThreadTest, OutputFileOnAFullDiskIsRefusedAndLeavesNoFile) {
    const std::string keywords = KeywordFile({"K"});
    folder.Write("disk/keep", "");
    std::filesystem::remove(folder.File("disk/keep"));
    ChildResult run;
    std::string reason;
    {
        SmallDisk disk(folder.File("disk"), 0);
        reason = disk.FullReason();
        run = Cli(
            {"--keywords", keywords, "--output", folder.File("disk/out.csv"), "--format", "csv"});
        EXPECT_FALSE(folder.Exists("disk/out.csv"));
    }
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_TRUE(Contains(run.err,
                         "无法打开结果文件：" + folder.File("disk/out.csv") + "（" + reason + "）"))
        << run.err;
}

// Every refusal ends the program with status 2 and one line naming what the window would show,
// before any request is made.
struct Refusal {
    const char* name;
    std::vector<std::string> (*args)(TempFolder& folder);
    const char* text;  // UTF-8; "$DIR" stands for the test's folder
};

void PrintTo(const Refusal& refusal, std::ostream* os) {
    *os << refusal.name;
}

class CliRefusalThreadTest : public CliFixture, public ::testing::WithParamInterface<Refusal> {};

const Refusal kRefusals[] = {
    {"UnknownOption",
     [](TempFolder& d) {
         return std::vector<std::string>{"--keywords", d.Write("k.txt", "K\r\n"), "--frobnicate"};
     },
     "未知选项：--frobnicate"},
    {"ThreadCountOutOfRange",
     [](TempFolder& d) {
         return std::vector<std::string>{"--keywords", d.Write("k.txt", "K\r\n"), "--threads",
                                         "1001"};
     },
     "--threads 须为 1 到 1000 之间的整数：1001"},
    {"NeitherKeywordsNorResume",
     [](TempFolder&) {
         return std::vector<std::string>{"--threads", "4"};
     },
     "请用 --keywords 给出关键字文件"},
    {"EmptyKeywordFile",
     [](TempFolder& d) {
         return std::vector<std::string>{"--keywords", d.Write("k.txt", "\r\n\r\n")};
     },
     "导入0关键字！（关键字文件为空：$DIR/k.txt） 请先导入关键字!"},
    {"UnreadableKeywordFile",
     [](TempFolder& d) {
         return std::vector<std::string>{"--keywords", d.File("missing.txt")};
     },
     "无法读取文件：$DIR/missing.txt（没有那个文件或目录）"},
    // A value is shown on one line, with nothing in it that a terminal would obey.
    {"KeywordPathWithControlCharacters",
     [](TempFolder& d) {
         return std::vector<std::string>{"--keywords", d.File("a\x1b[31mb\nc\td.txt")};
     },
     "无法读取文件：$DIR/a\\x1b[31mb\\nc\\td.txt（没有那个文件或目录）"},
    {"ArgumentWithControlCharacters",
     [](TempFolder& d) {
         return std::vector<std::string>{"--keywords", d.Write("k.txt", "K\r\n"), "--threads",
                                         "1\n0\x1b"};
     },
     "--threads 须为 1 到 1000 之间的整数：1\\n0\\x1b"},
    {"KeywordFileIsAPipe",
     [](TempFolder& d) {
         return std::vector<std::string>{"--keywords", d.MakeFifo("pipe.txt")};
     },
     "无法读取文件：$DIR/pipe.txt（不是普通文件）"},
    {"KeywordFileIsAnEndlessDevice",
     [](TempFolder&) {
         return std::vector<std::string>{"--keywords", "/dev/zero"};
     },
     "无法读取文件：/dev/zero（不是普通文件）"},
    {"KeywordPathWithoutGbkForm",
     [](TempFolder& d) {
         return std::vector<std::string>{"--keywords", d.Write("k\xF0\x9F\x98\x80.txt", "K\r\n")};
     },
     "无法使用该路径，其中有GBK编码无法表示的字符："},
    {"MalformedProgressFile",
     [](TempFolder& d) {
         return std::vector<std::string>{
             "--resume", d.Write("p.progress", "[vivozurevirprogress]\r\nKeywordFilePath=/x\r\n")};
     },
     "进度文件格式错误!"},
    {"DiscardedProgressFile",
     [](TempFolder& d) {
         const std::string keywords = d.Write("k.txt", "K1\r\nK2\r\n");
         return std::vector<std::string>{"--resume",
                                         d.Write("p.progress", ProgressText(keywords, 2))};
     },
     "该进度文件被丢弃!"},
    {"UnreadableProgressFile",
     [](TempFolder& d) {
         return std::vector<std::string>{"--resume", d.File("missing.progress")};
     },
     "无法读取文件：$DIR/missing.progress（没有那个文件或目录）"},
    {"ProgressFileIsAPipe",
     [](TempFolder& d) {
         return std::vector<std::string>{"--resume", d.MakeFifo("pipe.progress")};
     },
     "无法读取文件：$DIR/pipe.progress（不是普通文件）"},
    {"KeywordFileNamedInTheProgressFileIsAPipe",
     [](TempFolder& d) {
         const std::string keywords = d.MakeFifo("pipe.txt");
         return std::vector<std::string>{"--resume",
                                         d.Write("p.progress", ProgressText(keywords, 0))};
     },
     "无法读取文件：$DIR/pipe.txt（不是普通文件）"},
    // A progress file that could never be written is refused before the run, not after it.
    {"ProgressFileInAFileForAFolder",
     [](TempFolder& d) {
         d.Write("file", "x");
         return std::vector<std::string>{"--keywords", d.Write("k.txt", "K\r\n"), "--save-progress",
                                         d.File("file/run.progress")};
     },
     "无法写入文件：$DIR/file/run.progress（不是目录）"},
    {"ProgressFileInAMissingFolder",
     [](TempFolder& d) {
         return std::vector<std::string>{"--keywords", d.Write("k.txt", "K\r\n"), "--save-progress",
                                         d.File("none/run.progress")};
     },
     "无法写入文件：$DIR/none/run.progress（没有那个文件或目录）"},
    {"ProgressFileNameTooLong",
     [](TempFolder& d) {
         return std::vector<std::string>{"--keywords", d.Write("k.txt", "K\r\n"), "--save-progress",
                                         d.File(std::string(247, 'p') + ".progress")};
     },
     "（文件名过长）"},
    {"ProgressFileIsAFolder",
     [](TempFolder& d) {
         d.Write("dir/keep", "");
         return std::vector<std::string>{"--keywords", d.Write("k.txt", "K\r\n"), "--save-progress",
                                         d.File("dir")};
     },
     "无法写入文件：$DIR/dir（不是普通文件）"},
    {"ProgressPathWithoutGbkForm",
     [](TempFolder& d) {
         return std::vector<std::string>{"--keywords", d.Write("k.txt", "K\r\n"), "--save-progress",
                                         d.File("p\xF0\x9F\x98\x80.progress")};
     },
     "无法使用该路径，其中有GBK编码无法表示的字符："},
    {"OutputFileCannotBeOpened",
     [](TempFolder& d) {
         return std::vector<std::string>{"--keywords", d.Write("k.txt", "K\r\n"), "--output",
                                         d.File("no-such-folder/out.txt")};
     },
     "无法打开结果文件：$DIR/no-such-folder/out.txt（没有那个文件或目录）"},
};

TEST_P(CliRefusalThreadTest, EndsWithStatusTwoAndOneLineBeforeAnyRequest) {
    const Refusal& refusal = GetParam();
    const ChildResult run = Cli(refusal.args(folder));
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("velmora-cli: ")) << run.err;
    std::string text = refusal.text;
    if (const size_t at = text.find("$DIR"); at != std::string::npos)
        text.replace(at, 4, folder.Path());
    EXPECT_TRUE(Contains(run.err, text)) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(run.err.ends_with("\n"));
    EXPECT_EQ(engine.RequestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliRefusalThreadTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliHelpTest, DocumentsEveryOption) {
    const ChildResult run = RunChild(VELMORA_CLI_PATH, {"--help"}, {});
    EXPECT_EQ(run.exitStatus, 0);
    for (const char* option :
         {"--keywords", "--addition", "--engine", "--mode", "--threads", "--output", "--format",
          "--resume", "--save-progress", "--request-profile", "--baidu-host", "--google-host",
          "--bing-host", "--so360-host", "--sogou-host", "--help"})
        EXPECT_TRUE(Contains(run.out, option)) << option;
}

}  // namespace
