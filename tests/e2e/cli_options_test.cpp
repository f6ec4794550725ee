// The console program's pieces that need no process: its command line and its line format.
#include <gtest/gtest.h>

#include "cli/cli_options.h"
#include "cli/console_text.h"
#include "cli/progress_display.h"
#include "platform/clock.h"
#include "text/code_page.h"

namespace {

struct ArgsCase {
    const char* name;
    std::vector<std::string> args;
    const char* error;  // a part of the error line; nullptr when the arguments are good
    void (*check)(const CliOptions&);
};

const ArgsCase kArgsCases[] = {
    {"DefaultsWithKeywordsOnly",
     {"--keywords", "k.txt"},
     nullptr,
     [](const CliOptions& o) {
         EXPECT_EQ(o.keywordFile, "k.txt");
         EXPECT_EQ(o.engines, std::vector<int>{kEngineBaidu});
         EXPECT_FALSE(o.nextLevel);
         EXPECT_EQ(o.threads, 100);
         EXPECT_EQ(o.outputPath, "");
         EXPECT_FALSE(o.csv);
         EXPECT_TRUE(o.hosts.empty());
         EXPECT_EQ(o.profile, RequestProfile::kBrowser);
     }},
    {"EngineReplacesTheDefaultSet",
     {"--keywords", "k", "--engine", "google"},
     nullptr,
     [](const CliOptions& o) { EXPECT_EQ(o.engines, std::vector<int>{kEngineGoogleHk}); }},
    {"EngineTwiceGivesBoth",
     {"--keywords", "k", "--engine=google", "--engine", "baidu"},
     nullptr,
     [](const CliOptions& o) {
         EXPECT_EQ(o.engines, (std::vector<int>{kEngineGoogleHk, kEngineBaidu}));
     }},
    {"EveryEngineByItsConsoleName",
     {"--keywords", "k", "--engine", "sogou", "--engine=bing", "--engine", "so360", "--engine",
      "bing", "--engine", "google", "--engine", "baidu"},
     nullptr,
     [](const CliOptions& o) {
         EXPECT_EQ(o.engines, (std::vector<int>{kEngineSogou, kEngineBing, kEngineSo360,
                                                kEngineGoogleHk, kEngineBaidu}));
     }},
    {"ClassicProfile",
     {"--keywords", "k", "--request-profile", "classic"},
     nullptr,
     [](const CliOptions& o) { EXPECT_EQ(o.profile, RequestProfile::kClassic); }},
    {"BrowserProfile",
     {"--keywords", "k", "--request-profile=browser"},
     nullptr,
     [](const CliOptions& o) { EXPECT_EQ(o.profile, RequestProfile::kBrowser); }},
    {"HostOfEveryEngine",
     {"--keywords", "k", "--bing-host", "bing.internal", "--so360-host", "127.0.0.1:3600",
      "--sogou-host=sogou.internal:81"},
     nullptr,
     [](const CliOptions& o) {
         EXPECT_EQ(o.hosts, (std::map<int, std::string>{{kEngineBing, "bing.internal"},
                                                        {kEngineSo360, "127.0.0.1:3600"},
                                                        {kEngineSogou, "sogou.internal:81"}}));
     }},
    {"AdditionsKeepTheirOrder",
     {"--keywords", "k", "--addition", "B", "--addition=附加"},
     nullptr,
     [](const CliOptions& o) {
         EXPECT_EQ(o.additions, (std::vector<std::string>{"B", "附加"}));
     }},
    {"EveryValueTaken",
     {"--keywords", "k", "--mode", "next", "--threads", "1000", "--output", "o.txt", "--format",
      "csv", "--save-progress", "s.progress", "--baidu-host", "127.0.0.1:8080", "--google-host",
      "g.example.com"},
     nullptr,
     [](const CliOptions& o) {
         EXPECT_TRUE(o.nextLevel);
         EXPECT_EQ(o.threads, 1000);
         EXPECT_EQ(o.outputPath, "o.txt");
         EXPECT_TRUE(o.csv);
         EXPECT_EQ(o.saveProgressFile, "s.progress");
         EXPECT_EQ(o.hosts, (std::map<int, std::string>{{kEngineBaidu, "127.0.0.1:8080"},
                                                        {kEngineGoogleHk, "g.example.com"}}));
     }},
    {"ResumeWithoutKeywords",
     {"--resume", "p.progress"},
     nullptr,
     [](const CliOptions& o) { EXPECT_EQ(o.resumeFile, "p.progress"); }},
    {"UnknownOptionBeforeHelp", {"--bogus", "--help"}, "未知选项", nullptr},
    {"HelpAlone", {"-h"}, nullptr, [](const CliOptions& o) { EXPECT_TRUE(o.help); }},
    {"NoKeywordsNoResume", {}, "请用 --keywords", nullptr},
    {"UnknownOption", {"--keywords", "k", "--thread", "4"}, "未知选项：--thread", nullptr},
    {"StrayArgument", {"--keywords", "k", "extra"}, "多余的参数：extra", nullptr},
    {"MissingValue", {"--keywords"}, "--keywords 后面缺少值", nullptr},
    {"RepeatedSingleOption", {"--keywords", "a", "--keywords", "b"}, "只能给出一次", nullptr},
    {"BadEngine",
     {"--keywords", "k", "--engine", "yahoo"},
     "--engine 只能是 baidu、google、bing、so360 或 sogou：yahoo",
     nullptr},
    {"EngineByDisplayName", {"--keywords", "k", "--engine", "必应"}, "--engine 只能是", nullptr},
    {"BadProfile",
     {"--keywords", "k", "--request-profile", "Classic"},
     "--request-profile 只能是 browser 或 classic：Classic",
     nullptr},
    {"RepeatedProfile",
     {"--keywords", "k", "--request-profile", "classic", "--request-profile", "browser"},
     "--request-profile 只能给出一次",
     nullptr},
    {"BadMode", {"--keywords", "k", "--mode", "deep"}, "--mode 只能是", nullptr},
    {"ThreadsZero", {"--keywords", "k", "--threads", "0"}, "--threads", nullptr},
    {"ThreadsAboveBound", {"--keywords", "k", "--threads", "1001"}, "--threads", nullptr},
    {"ThreadsSigned", {"--keywords", "k", "--threads", "+4"}, "--threads", nullptr},
    {"ThreadsHuge", {"--keywords", "k", "--threads", "99999999999"}, "--threads", nullptr},
    {"BadFormat",
     {"--keywords", "k", "--output", "o", "--format", "xls"},
     "--format 只能是",
     nullptr},
    {"FormatWithoutOutput", {"--keywords", "k", "--format", "csv"}, "--output", nullptr},
    {"EmptyAddition", {"--keywords", "k", "--addition="}, "--addition 不能为空", nullptr},
    {"AdditionWithLineBreak", {"--keywords", "k", "--addition", "a\nb"}, "不能含换行", nullptr},
    {"AdditionWithoutGbkForm",
     {"--keywords", "k", "--addition", "\xF0\x9F\x98\x80"},
     "GBK",
     nullptr},
    {"OutputWithoutGbkForm",
     {"--keywords", "k", "--output", "\xF0\x9F\x98\x80.txt"},
     "GBK",
     nullptr},
    {"BadHost", {"--keywords", "k", "--baidu-host", "www.baidu.com/s"}, "--baidu-host", nullptr},
    {"BadPort", {"--keywords", "k", "--google-host", "h:70000"}, "--google-host", nullptr},
    {"BadSogouHost",
     {"--keywords", "k", "--sogou-host", "https://www.sogou.com"},
     "--sogou-host 不是有效的主机名",
     nullptr},
    {"RepeatedHost",
     {"--keywords", "k", "--bing-host", "a", "--bing-host", "b"},
     "--bing-host 只能给出一次",
     nullptr},
};

void PrintTo(const ArgsCase& c, std::ostream* os) {
    *os << c.name;
}

class CliOptionsTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(CliOptionsTest, Parses) {
    const ArgsCase& c = GetParam();
    const ParsedArguments parsed = ParseArguments(c.args);
    if (c.error) {
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    } else {
        EXPECT_EQ(parsed.error, "");
    }
    if (c.check) c.check(parsed.options);
}

INSTANTIATE_TEST_SUITE_P(Table, CliOptionsTest, ::testing::ValuesIn(kArgsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConsoleTextTest, FieldsStayOnOneLineAndCarryNoControlCharacters) {
    const struct {
        std::string gbk;
        std::string utf8;
    } cases[] = {
        {"a\tb\rc\nd", "a b c d"},
        {"\x1b[2J\x1b]0;title\x07x\x7f", "[2J]0;titlex"},
        {std::string("nul\0byte", 8), "nulbyte"},
        {Gbk("第1号公司 - 联系我们").str(), "第1号公司 - 联系我们"},
        {"\x80", "€"},
    };
    for (const auto& c : cases) EXPECT_EQ(ConsoleField(CString(c.gbk)), c.utf8) << c.utf8;

    ResultRow row;
    row.cells = {"7", "a@b.cn", Gbk("标题\t二"), "http://x/\r\n"};
    EXPECT_EQ(FindLine(row), "7\ta@b.cn\t标题 二\thttp://x/  \n");
}

TEST(ConsoleTextTest, WideCharactersTakeTwoColumnsAndAreNeverCut) {
    EXPECT_EQ(DisplayWidth("ab邮箱"), 6);
    EXPECT_EQ(FitToColumns("ab邮箱", 5), "ab邮");
    EXPECT_EQ(FitToColumns("ab邮箱", 4), "ab邮");
    EXPECT_EQ(FitToColumns("ab邮箱", 3), "ab");
    EXPECT_EQ(FitToColumns("abc", 0), "");
}

// The console's elapsed time is the window's: whole days are not shown.
TEST(ConsoleTextTest, ElapsedTimeReadsAsTheWindowShowsIt) {
    const struct {
        long long seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"},     {1, "00:00:01"},     {3599, "00:59:59"},
                 {86399, "23:59:59"}, {86400, "00:00:00"}, {25 * 3600 + 123, "01:02:03"},
                 {-5, "00:00:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatElapsed(std::chrono::seconds(c.seconds)), c.text) << c.seconds;
        EXPECT_EQ(ElapsedText(CTimeSpan(c.seconds)), c.text) << c.seconds;
    }
}

}  // namespace
