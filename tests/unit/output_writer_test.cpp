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
const std::string kUtf8Mark = "\xEF\xBB\xBF";
const std::string kUtf8Heading = kUtf8Mark + "ID,邮箱地址,页面标题,来源页面";

// A CSV file the writer extends: new ones are UTF-8 with a mark, old ones keep their encoding.
struct CsvFileCase {
    const char* name;
    const char* before;  // nullptr: no file
    bool utf8;           // what the records must come back in
};

class OutputWriterCsvTest : public ::testing::TestWithParam<CsvFileCase> {};

TEST_P(OutputWriterCsvTest, RoundTripKeepsEveryTitleAndDisarmsFormulas) {
    struct Record {
        std::string title;
        std::string shown;  // what a spreadsheet reader gets back, before encoding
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
    const CsvFileCase& c = GetParam();
    auto encoded = [&](const std::string& text936) {
        return c.utf8 ? Utf8(CString(text936)) : text936;
    };
    TempFolder tmp;
    if (c.before) tmp.Write("out.csv", c.before);
    OutputWriter writer;
    ASSERT_TRUE(writer.Open(Gbk(tmp.File("out.csv")), false));
    for (size_t i = 0; i < records.size(); ++i)
        ASSERT_TRUE(writer.Write(static_cast<int>(i + 1), "-me@x.cn", records[i].title,
                                 "http://x.cn/?a=1,b=\"2\""));
    writer.Close();

    std::string text = tmp.Read("out.csv");
    ASSERT_EQ(text.rfind(kUtf8Mark, 0) == 0, c.utf8) << "a mark exactly on UTF-8 files";
    if (c.utf8) text.erase(0, kUtf8Mark.size());
    const Rows rows = ParseCsv(text);
    ASSERT_EQ(rows.size(), records.size() + 1);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"ID", encoded(Gbk("邮箱地址").str()),
                                                 encoded(Gbk("页面标题").str()),
                                                 encoded(Gbk("来源页面").str())}));
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(rows[i + 1],
                  (std::vector<std::string>{std::to_string(i + 1), "'-me@x.cn",
                                            encoded(records[i].shown), "http://x.cn/?a=1,b=\"2\""}))
            << "record " << i;
}

// A title that ends in a lead byte of code page 936 followed by a control character, a quote or a
// comma, or by nothing: the pair is a character code page 936 does not define, one "?", so the
// cell keeps its closing quote in either encoding and the formulas before it stay inside it. The
// next run appends after the last record as it stands: it was whole, and nothing is mended.
TEST_P(OutputWriterCsvTest, ATitleEndingInALoneLeadByteStaysOneCell) {
    const std::string payload = "x,=1+2,=cmd|' /C calc'!A0,";
    std::vector<std::string> titles;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        const std::string start = payload + static_cast<char>(lead);
        titles.push_back(start);
        for (int next = 0; next < 0x20; ++next) titles.push_back(start + static_cast<char>(next));
        for (char next : {'\x7F', '"', ','}) titles.push_back(start + next);
    }
    const CsvFileCase& c = GetParam();
    TempFolder tmp;
    if (c.before) tmp.Write("out.csv", c.before);
    OutputWriter writer;
    ASSERT_TRUE(writer.Open(Gbk(tmp.File("out.csv")), false));
    for (size_t i = 0; i < titles.size(); ++i)
        ASSERT_TRUE(writer.Write(static_cast<int>(i + 1), "a@b.cn", titles[i], "http://b.cn/"));
    writer.Close();

    const std::string written = tmp.Read("out.csv");
    const Rows rows = ParseCsv(c.utf8 ? written.substr(kUtf8Mark.size()) : written);
    ASSERT_EQ(rows.size(), titles.size() + 1);
    for (size_t i = 0; i < titles.size(); ++i)
        ASSERT_EQ(rows[i + 1], (std::vector<std::string>{std::to_string(i + 1), "a@b.cn",
                                                         payload + "?", "http://b.cn/"}))
            << "title " << i;

    ASSERT_TRUE(writer.Open(Gbk(tmp.File("out.csv")), false));
    ASSERT_TRUE(writer.Write(1, "c@d.cn", "next", "v"));
    writer.Close();
    EXPECT_EQ(tmp.Read("out.csv"), written + "1,c@d.cn,next,v\r\n");
}

INSTANTIATE_TEST_SUITE_P(Files, OutputWriterCsvTest,
                         ::testing::Values(CsvFileCase{"new", nullptr, true},
                                           CsvFileCase{"empty", "", true},
                                           CsvFileCase{"old_code_page_936",
                                                       "ID,\xD3\xCA\xCF\xE4\xB5\xD8\xD6\xB7,"
                                                       "\xD2\xB3\xC3\xE6\xB1\xEA\xCC\xE2,"
                                                       "\xC0\xB4\xD4\xB4\xD2\xB3\xC3\xE6\r\n",
                                                       false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ExtendCase {
    const char* name;
    std::string before;  // empty with `exists` false: no file
    bool exists;
    std::string after;  // two runs later, each writing one record titled 手机
};

class OutputWriterExtendTest : public ::testing::TestWithParam<ExtendCase> {};

// Each run appends; the heading goes only into a new or empty file, in the encoding that file
// gets, and a file never mixes two encodings.
TEST_P(OutputWriterExtendTest, TwoRunsAppendInTheFilesEncoding) {
    const ExtendCase& c = GetParam();
    TempFolder tmp;
    if (c.exists) tmp.Write("out.csv", c.before);
    for (int run = 1; run <= 2; ++run) {
        OutputWriter writer;
        ASSERT_TRUE(writer.Open(Gbk(tmp.File("out.csv")), false));
        ASSERT_TRUE(writer.Write(run, "a@b.c", Gbk("手机"), "u"));
    }
    EXPECT_EQ(tmp.Read("out.csv"), c.after);
}

const std::string kGbkRows =
    "1,a@b.c," + Gbk("手机").str() + ",u\r\n2,a@b.c," + Gbk("手机").str() + ",u\r\n";
const std::string kUtf8Rows = "1,a@b.c,手机,u\r\n2,a@b.c,手机,u\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, OutputWriterExtendTest,
    ::testing::Values(
        ExtendCase{"new", "", false, kUtf8Heading + "\r\n" + kUtf8Rows},
        ExtendCase{"empty", "", true, kUtf8Heading + "\r\n" + kUtf8Rows},
        ExtendCase{"old_936_last_line_cut", kHeading + "\r\n1,a@b.c,t,u", true,
                   kHeading + "\r\n1,a@b.c,t,u\r\n" + kGbkRows},
        ExtendCase{"utf8_with_mark", kUtf8Heading + "\r\n", true,
                   kUtf8Heading + "\r\n" + kUtf8Rows},
        // Too short to hold a mark: the bytes are not UTF-8's, so code page 936 it stays.
        ExtendCase{"two_bytes", "\xEF\xBB", true, "\xEF\xBB\r\n" + kGbkRows}),
    [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_EQ(tmp.Read("out.csv"), kUtf8Heading + "\r\n");
}

}  // namespace
