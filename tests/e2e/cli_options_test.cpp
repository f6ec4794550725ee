// The console program's pieces that need no process: its command line and its line format.
#include <gtest/gtest.h>

#include <csignal>

#include "cli/cli_options.h"
#include "cli/console_text.h"
#include "cli/exit_status.h"
#include "cli/progress_display.h"
#include "platform/clock.h"
#include "text/code_page.h"

namespace {

// A row of the argument table: the arguments, then either a fragment the error line must contain
// or a check of the parsed options; every row with an error has no check.
struct ArgsCase {
    const char* name;
    std::vector<std::string> args;
    const char* error;  // a part of the error line; nullptr when the arguments are good
    void (*check)(const CliOptions&);
};

// Beyond what the checks show, the rows pin these rules: --threads takes 1 to 1000 written without
// a sign, so 0, 1001, +4 and a value past int fail; --keywords, --request-profile, --shard and a
// host option fail when repeated; an engine list rejects an empty item or a trailing comma, and a
// bad list is named whole in the error; engines go by console name only; --format needs --output;
// an unknown option fails even before --help, while --version wins over a later one.
const ArgsCase kArgsCases[] = {
    {"DefaultsWithKeywordsOnly",
     {"--keywords", "k.txt"},
     nullptr,
     [](const CliOptions& o) {
         EXPECT_EQ(o.keywordFile, "k.txt");
         // Without --engine the set is Baidu alone; any --engine replaces it rather than adding to
         // it.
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
         // Engines come in the order given, one per occurrence of the option.
         EXPECT_EQ(o.engines, (std::vector<int>{kEngineGoogleHk, kEngineBaidu}));
     }},
    // A list in one option, with spaces or a full-width comma, and repeats, as several give.
    {"EnginesAsAList",
     {"--keywords", "k", "--engine", "baidu,google", "--engine=bing , sogou，so360,baidu"},
     nullptr,
     [](const CliOptions& o) {
         // Commas, the full-width comma and spaces around items all separate, and a repeated
         // engine (baidu here) keeps only its first place, leaving five.
         EXPECT_EQ(o.engines, (std::vector<int>{kEngineBaidu, kEngineGoogleHk, kEngineBing,
                                                kEngineSogou, kEngineSo360}));
     }},
    {"EveryEngineByItsConsoleName",
     {"--keywords", "k", "--engine", "sogou", "--engine=bing", "--engine", "so360", "--engine",
      "bing", "--engine", "google", "--engine", "baidu"},
     nullptr,
     [](const CliOptions& o) {
         // bing is given twice but appears once, at its first place.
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
         // Hosts are keyed by engine kind, one per engine, and each value is kept as written, port
         // included.
         EXPECT_EQ(o.hosts, (std::map<int, std::string>{{kEngineBing, "bing.internal"},
                                                        {kEngineSo360, "127.0.0.1:3600"},
                                                        {kEngineSogou, "sogou.internal:81"}}));
     }},
    {"AdditionsKeepTheirOrder",
     {"--keywords", "k", "--addition", "B", "--addition=附加"},
     nullptr,
     [](const CliOptions& o) {
         // Additions keep command-line order, and both the separate-value and the --addition=value
         // forms are taken.
         EXPECT_EQ(o.additions, (std::vector<std::string>{"B", "附加"}));
     }},
    {"EveryValueTaken",
     {"--keywords", "k", "--mode", "next", "--threads", "1000", "--output", "o.txt", "--format",
      "csv", "--save-progress", "s.progress", "--baidu-host", "127.0.0.1:8080", "--google-host",
      "g.example.com"},
     nullptr,
     [](const CliOptions& o) {
         // --mode next sets nextLevel, and 1000 is the highest --threads accepted.
         EXPECT_TRUE(o.nextLevel);
         EXPECT_EQ(o.threads, 1000);
         EXPECT_EQ(o.outputPath, "o.txt");
         // --format csv sets csv, allowed here because --output is also given.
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
    {"BadEngineInAList",
     {"--keywords", "k", "--engine", "baidu,yahoo"},
     "--engine 只能是 baidu、google、bing、so360 或 sogou：baidu,yahoo",
     nullptr},
    {"EmptyEngineInAList", {"--keywords", "k", "--engine", "baidu,,google"}, "--engine", nullptr},
    {"ListEndingInAComma", {"--keywords", "k", "--engine", "baidu,"}, "--engine", nullptr},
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
    // Keywords travel as UTF-8: an additional keyword in any script is searched as it is.
    {"AdditionInAnyScript",
     {"--keywords", "k", "--addition", "\xF0\x9F\x98\x80", "--addition", "한국어"},
     nullptr,
     [](const CliOptions& o) {
         // An emoji and Hangul have no code-page-936 form, yet additions are kept byte for byte,
         // while the output path in the next row fails for lacking one.
         EXPECT_EQ(o.additions, (std::vector<std::string>{"\xF0\x9F\x98\x80", "한국어"}));
     }},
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
    {"JsonAndShard",
     {"--keywords", "k", "--json", "--shard", "2/5"},
     nullptr,
     [](const CliOptions& o) {
         EXPECT_TRUE(o.json);
         EXPECT_EQ(o.shard, (KeywordShard{2, 5}));
     }},
    {"NoShardByDefault",
     {"--keywords", "k"},
     nullptr,
     [](const CliOptions& o) {
         EXPECT_FALSE(o.json);
         EXPECT_FALSE(o.shard.has_value());
     }},
    {"VersionBeforeAnythingElse",
     {"--version", "--bogus"},
     nullptr,
     [](const CliOptions& o) { EXPECT_TRUE(o.version); }},
    {"EnglishHelp",
     {"--help-en"},
     nullptr,
     [](const CliOptions& o) {
         // --help-en sets both flags, help and helpEnglish.
         EXPECT_TRUE(o.help);
         EXPECT_TRUE(o.helpEnglish);
     }},
    {"JsonTakesNoValue", {"--keywords", "k", "--json=yes"}, "--json 不带值", nullptr},
    {"ShardIndexNotBelowCount", {"--keywords", "k", "--shard", "3/3"}, "--shard 须为 I/N", nullptr},
    {"ShardWithoutCount", {"--keywords", "k", "--shard", "3"}, "--shard 须为 I/N", nullptr},
    {"RepeatedShard",
     {"--keywords", "k", "--shard", "0/2", "--shard", "1/2"},
     "--shard 只能给出一次",
     nullptr},
    {"RepeatedHost",
     {"--keywords", "k", "--bing-host", "a", "--bing-host", "b"},
     "--bing-host 只能给出一次",
     nullptr},
};

// Lets gtest print a failing row by its name rather than as raw bytes.
void PrintTo(const ArgsCase& c, std::ostream* os) {
    *os << c.name;
}

class CliOptionsTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(CliOptionsTest, Parses) {
    const ArgsCase& c = GetParam();
    // The parser gets the arguments with no program name in front.
    const ParsedArguments parsed = ParseArguments(c.args);
    if (c.error) {
        // The fragment must appear somewhere in the message, and the message must be a single line
        // with no newline in it.
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    } else {
        EXPECT_EQ(parsed.error, "");
    }
    // A check runs on the options whatever the error, though no error row has one.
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
    // Each case is code-page-936 text decoded to UTF-8 and then made a field: tab, CR and LF
    // become one space each, other C0 controls and DEL are dropped, so an escape sequence loses
    // only its ESC and BEL, and a lone 0x80 decodes to the euro sign.
    for (const auto& c : cases) EXPECT_EQ(ConsoleField(Utf8(CString(c.gbk))), c.utf8) << c.utf8;
    // Texts of a page in UTF-8 lose their C1 controls too, and a malformed sequence is "?".
    EXPECT_EQ(ConsoleField("a\xC2\x9B"
                           "2Jb\xFF"),
              "a2Jb?");

    Find find;
    find.id = 7;
    find.address = "a@b.cn";
    find.title = "标题\t二";
    find.url = "http://x/\r\n";
    // FindLine joins id, address, title and url with tabs and ends with a newline; the tab inside
    // the title becomes one space and the CR LF ending the url two.
    EXPECT_EQ(FindLine(find), "7\ta@b.cn\t标题 二\thttp://x/  \n");
}

// Messages show a value as it was, with nothing in it a terminal would obey or that breaks the
// line.
TEST(ConsoleTextTest, MessagesEscapeControlCharactersAndBrokenUtf8) {
    const struct {
        std::string utf8;
        const char* shown;
    } cases[] = {
        {"a\tb\rc\nd", "a\\tb\\rc\\nd"},
        {"\x1b[31mred\x07\x7f", "\\x1b[31mred\\x07\\x7f"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"路径 D:\\Lists", "路径 D:\\Lists"},
        {"\xC2\x9B"
         "2J",
         "\\xc2\\x9b2J"},  // a C1 control: CSI to some terminals
        {"bad \xFF\xE9\x99 end", "bad \\xff\\xe9\\x99 end"},
        {"€ \xF0\x9F\x98\x80", "€ \xF0\x9F\x98\x80"},
    };
    // EscapeControls writes tab, CR and LF as \t, \r and \n, every other control and each byte of
    // a malformed sequence as \x with two lower-case hex digits, and leaves a backslash, Chinese
    // text, the euro sign and a four-byte emoji untouched.
    for (const auto& c : cases) EXPECT_EQ(EscapeControls(c.utf8), c.shown) << c.shown;
}

TEST(HelpLanguageTest, EnglishOnlyForAnEnglishMessagesLocale) {
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        HelpLanguage language;
    } cases[] = {
        {nullptr, nullptr, nullptr, HelpLanguage::kChinese},
        {nullptr, nullptr, "en_US.UTF-8", HelpLanguage::kEnglish},
        {nullptr, nullptr, "en", HelpLanguage::kEnglish},
        {nullptr, nullptr, "en.UTF-8", HelpLanguage::kEnglish},
        {"", "", "en_GB", HelpLanguage::kEnglish},
        {nullptr, nullptr, "zh_CN.UTF-8", HelpLanguage::kChinese},
        {nullptr, nullptr, "C.UTF-8", HelpLanguage::kChinese},
        {nullptr, nullptr, "english", HelpLanguage::kChinese},
        {nullptr, "en_US.UTF-8", "zh_CN.UTF-8", HelpLanguage::kEnglish},
        {"zh_CN.UTF-8", "en_US.UTF-8", "en_US.UTF-8", HelpLanguage::kChinese},
        {"en_US.UTF-8", nullptr, "zh_CN.UTF-8", HelpLanguage::kEnglish},
    };
    // LC_ALL is looked at first, then LC_MESSAGES, then LANG, and an empty value counts as unset,
    // so en_GB in LANG wins over two empty ones; the locale chosen means English only as en or
    // starting en_ or en., which is why english and C.UTF-8 give Chinese.
    for (const auto& c : cases)
        EXPECT_EQ(HelpLanguageFor(c.lcAll, c.lcMessages, c.lang), c.language)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
}

// The first row of the table that applies wins.
TEST(ExitStatusTest, TheFirstRowThatAppliesWins) {
    // Builds a RunEnd from the six fields the table varies, in the order write failure, output
    // closed, signal, interrupt, results asked for, results read.
    const auto end = [](bool write, bool closed, int signal, bool interrupted, int requested,
                        int read) {
        RunEnd e;
        e.writeFailed = write;
        e.outputClosed = closed;
        e.terminationSignal = signal;
        e.interrupted = interrupted;
        e.resultsRequested = requested;
        e.resultsRead = read;
        return e;
    };
    // Read from the bottom up: a failed write gives 1 over everything; closed output gives 141,
    // 128 plus SIGPIPE's 13; a termination signal gives 128 plus its number, 129 for SIGHUP and
    // 143 for SIGTERM; an interrupt without one gives 130, as for SIGINT; results asked for but
    // none read give 3; otherwise 0, even when nothing was asked for.
    const struct {
        RunEnd end;
        int status;
    } cases[] = {
        {end(false, false, 0, false, 0, 0), 0},  // nothing asked for: no engine, say
        {end(false, false, 0, false, 8, 1), 0},        {end(false, false, 0, false, 8, 0), 3},
        {end(false, false, 0, true, 8, 0), 130},       {end(false, false, SIGHUP, true, 8, 0), 129},
        {end(false, false, SIGTERM, true, 8, 0), 143}, {end(false, true, SIGTERM, true, 8, 0), 141},
        {end(true, true, SIGTERM, true, 8, 0), 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ExitStatus(c.end), c.status) << c.status;
}

TEST(ConsoleTextTest, WideCharactersTakeTwoColumnsAndAreNeverCut) {
    // Each Chinese character counts two columns, so ab邮箱 is 6; fitting into 5 stops at ab邮, four
    // columns, rather than splitting 箱, and fitting into 3 stops at ab.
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
    // 25 h 123 s is 90123 s; less one day of 86400 leaves 3723 s, shown 01:02:03, and a negative
    // span shows as zero. FormatElapsed on a chrono duration and ElapsedText on a CTimeSpan must
    // give the same text for every case.
    for (const auto& c : cases) {
        EXPECT_EQ(FormatElapsed(std::chrono::seconds(c.seconds)), c.text) << c.seconds;
        EXPECT_EQ(ElapsedText(CTimeSpan(c.seconds)), c.text) << c.seconds;
    }
}

}  // namespace
