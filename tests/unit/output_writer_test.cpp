#include "io/output_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "support/file_size_limit.h"
#include "support/gbk_literals.h"
#include "support/temp_folder.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// An RFC 4180 reader: quoted cells may hold commas, quotes (doubled) and line breaks; every row
// must end with CR LF.
Rows ParseCsv(std::string_view text) {
    Rows rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::string& cell = rows.back().back();
        if (quoted) {
            if (c != '"')
                cell += c;
            else if (i + 1 < text.size() && text[i + 1] == '"')
                cell += text[++i];
            else
                quoted = false;
        } else if (c == '"' && cell.empty()) {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            rows.emplace_back(1);
        } else if (c == '"' || c == '\r' || c == '\n') {
            ADD_FAILURE() << "unquoted byte " << int(c) << " at " << i;
        } else {
            cell += c;
        }
    }
    EXPECT_EQ(rows.back(), std::vector<std::string>(1)) << "last row without CR LF";
    rows.pop_back();
    return rows;
}

const std::string kHeading = Gbk("ID,邮箱地址,页面标题,来源页面").str();

TEST(OutputWriterTest, CsvRoundTripKeepsEveryTitleAndDisarmsFormulas) {
    struct Record {
        std::string title;
        std::string shown;  // what a spreadsheet reader gets back
    };
    const std::vector<Record> records = {
        {"plain", "plain"},
        {"a, b, c", "a, b, c"},
        {"say \"hi\"", "say \"hi\""},
        {"\"", "\""},
        {"two\r\nlines\nand\rmore", "two\r\nlines\nand\rmore"},
        {"=1+1", "'=1+1"},
        {"+cmd", "'+cmd"},
        {"-2", "'-2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\r\nx", "'\r\nx"},
        {"a=b", "a=b"},
        {"", ""},
        {Gbk("手机,\"报价\"").str(), Gbk("手机,\"报价\"").str()},
        // Control characters a terminal obeys are dropped (an OSC 52 clipboard write among
        // them); TAB, CR and LF stay.
        {"\x1b]52;c;ZXZpbA==\x07title", "]52;c;ZXZpbA==title"},
        {std::string("a\a") + "b\b" + "c\v" + "d\f" + "e\x7f" + "f\x1b[2Jg", "abcdef[2Jg"},
        {"\x1b=1+1", "'=1+1"},
        {"tab\there", "tab\there"},
        {Gbk("手\x1b机").str(), Gbk("手机").str()},
    };
    TempFolder tmp;
    OutputWriter writer;
    ASSERT_TRUE(writer.Open(Gbk(tmp.File("out.csv")), false));
    for (size_t i = 0; i < records.size(); ++i)
        ASSERT_TRUE(writer.Write(static_cast<int>(i + 1), "-me@x.cn", records[i].title,
                                 "http://x.cn/?a=1,b=\"2\""));
    writer.Close();

    const Rows rows = ParseCsv(tmp.Read("out.csv"));
    ASSERT_EQ(rows.size(), records.size() + 1);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"ID", Gbk("邮箱地址").str(), Gbk("页面标题").str(),
                                                 Gbk("来源页面").str()}));
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(rows[i + 1],
                  (std::vector<std::string>{std::to_string(i + 1), "'-me@x.cn", records[i].shown,
                                            "http://x.cn/?a=1,b=\"2\""}))
            << "record " << i;
}

TEST(OutputWriterTest, ExtendsAnExistingFileAndWritesTheHeadingOnlyToANewOrEmptyOne) {
    TempFolder tmp;
    tmp.Write("empty.csv", "");
    tmp.Write("cut.csv", kHeading + "\r\n1,a@b.c,t,u");  // last line cut off
    for (const char* name : {"new.csv", "empty.csv", "cut.csv"}) {
        for (int run = 1; run <= 2; ++run) {
            OutputWriter writer;
            ASSERT_TRUE(writer.Open(Gbk(tmp.File(name)), false)) << name;
            ASSERT_TRUE(writer.Write(run, "a@b.c", "t", "u"));
        }
    }
    const std::string twoRuns = kHeading + "\r\n1,a@b.c,t,u\r\n2,a@b.c,t,u\r\n";
    EXPECT_EQ(tmp.Read("new.csv"), twoRuns);
    EXPECT_EQ(tmp.Read("empty.csv"), twoRuns);
    EXPECT_EQ(tmp.Read("cut.csv"), kHeading + "\r\n1,a@b.c,t,u\r\n1,a@b.c,t,u\r\n2,a@b.c,t,u\r\n");
}

struct TornCase {
    const char* name;
    std::string torn;        // the file's last record as a crash left it
    std::string rowsBefore;  // the cells of that record as a reader gets them, "|" between
};

class TornRecordTest : public ::testing::TestWithParam<TornCase> {};

// A record cut by a crash or a full disk stays one readable, incomplete row, and the next run's
// records stay rows of their own.
TEST_P(TornRecordTest, IsEndedBeforeTheNextRecords) {
    TempFolder tmp;
    tmp.Write("out.csv", kHeading + "\r\n1,a@b.c,t,u\r\n" + GetParam().torn);
    OutputWriter writer;
    ASSERT_TRUE(writer.Open(Gbk(tmp.File("out.csv")), false));
    ASSERT_TRUE(writer.Write(3, "c@d.e", "next", "v"));
    writer.Close();
    const Rows rows = ParseCsv(tmp.Read("out.csv"));
    ASSERT_EQ(rows.size(), 4u);
    std::string torn;
    for (const std::string& cell : rows[2]) torn += (torn.empty() ? "" : "|") + cell;
    EXPECT_EQ(torn, GetParam().rowsBefore);
    EXPECT_EQ(rows[3], (std::vector<std::string>{"3", "c@d.e", "next", "v"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TornRecordTest,
    ::testing::Values(TornCase{"inside_a_quoted_cell", "2,a@b.c,\"say \"\"hi", "2|a@b.c|say \"hi"},
                      TornCase{"inside_a_quoted_line_break", "2,a@b.c,\"one\r\n",
                               "2|a@b.c|one\r\n"},
                      TornCase{"after_a_closed_quote", "2,a@b.c,\"x,y\"", "2|a@b.c|x,y"},
                      TornCase{"inside_a_plain_cell", "2,a@b.c,ti", "2|a@b.c|ti"},
                      TornCase{"between_cr_and_lf", "2,a@b.c,t,u\r", "2|a@b.c|t|u"}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening on a full disk: a file it made is taken away again, one that was there is left as it was.
TEST(OutputWriterTest, ARefusedOpenLeavesNoFileBehind) {
    TempFolder tmp;
    const std::string torn = kHeading + "\r\n1,a@b.c,\"t";
    tmp.Write("torn.csv", torn);
    {
        ScopedFileSizeLimit full(0);
        OutputWriter writer;
        EXPECT_FALSE(writer.Open(Gbk(tmp.File("new.csv")), false));
        EXPECT_FALSE(writer.Open(Gbk(tmp.File("torn.csv")), false));
        EXPECT_TRUE(writer.Open(Gbk(tmp.File("new.txt")), true));  // nothing to write yet
    }
    EXPECT_FALSE(tmp.Exists("new.csv"));
    EXPECT_EQ(tmp.Read("torn.csv"), torn);
}

TEST(OutputWriterTest, TextFileHoldsEachAddressOncePerRun) {
    TempFolder tmp;
    tmp.Write("out.txt", "old@x.cn\r\n");
    for (int run = 0; run < 2; ++run) {
        OutputWriter writer;
        ASSERT_TRUE(writer.Open(Gbk(tmp.File("out.txt")), true));
        for (const char* address : {"a@x.cn", "A@X.CN", "b@x.cn", "a@x.cn"})
            ASSERT_TRUE(writer.Write(1, address, "title", "url"));
    }
    EXPECT_EQ(tmp.Read("out.txt"), "old@x.cn\r\na@x.cn\r\nb@x.cn\r\na@x.cn\r\nb@x.cn\r\n");
}

TEST(OutputWriterTest, EachRecordReachesTheFileAsItIsWritten) {
    TempFolder tmp;
    OutputWriter writer;
    ASSERT_TRUE(writer.Open(Gbk(tmp.File("out.txt")), true));
    ASSERT_TRUE(writer.Write(1, "a@x.cn", "", ""));
    // Still open: what a crash right now would leave behind.
    EXPECT_EQ(tmp.Read("out.txt"), "a@x.cn\r\n");
}

TEST(OutputWriterTest, RefusesWhatCannotBeOpened) {
    TempFolder tmp;
    tmp.Write("file", "x");
    OutputWriter writer;
    for (const std::string& path :
         {tmp.File("file/out.txt"), tmp.File("missing/out.txt"), tmp.Path(), std::string()}) {
        EXPECT_FALSE(writer.Open(Gbk(path), true)) << path;
        EXPECT_FALSE(writer.IsOpen());
        EXPECT_FALSE(writer.Write(1, "a@x.cn", "", ""));
    }
}

TEST(OutputWriterTest, ReportsAFailedWrite) {
    TempFolder tmp;
    OutputWriter writer;
    ASSERT_TRUE(writer.Open(Gbk(tmp.File("out.csv")), false));
    // A file-size limit stands for a full disk; the signal it raises is ignored so the write fails.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = writer.Write(1, "a@x.cn", std::string(100, 't'), "u");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok);
    EXPECT_EQ(writer.LastError(), EFBIG);
    // What part of the record did fit is taken back: the file ends with its last whole record.
    EXPECT_EQ(tmp.Read("out.csv"), kHeading + "\r\n");
}

}  // namespace
