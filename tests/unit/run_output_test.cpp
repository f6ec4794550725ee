// The output file of a run on its own: naming, the first failure told once, closing.
#include "io/run_output.h"

#include <gtest/gtest.h>

#include <utility>

#include "support/file_size_limit.h"
#include "support/gbk_literals.h"
#include "support/temp_folder.h"
#include "text/code_page.h"

namespace {

TEST(RunOutputTest, OpensTheTemplateWithTheFirstKeywordPutIn) {
    TempFolder tmp;
    RunOutput output;
    const std::string pathTemplate = tmp.File("#firstkeyword#/../#firstkeyword#_out.csv");
    tmp.Write("手机/keep", "");
    ASSERT_TRUE(output.Open(pathTemplate, "手机", false));
    EXPECT_TRUE(output.IsOpen());
    EXPECT_EQ(output.Path(), tmp.File("手机/../手机_out.csv"));
    output.Write(7, "a@x.cn", "t", "http://x.cn/");
    output.Close();
    EXPECT_FALSE(output.IsOpen());
    output.Write(8, "b@x.cn", "t", "http://x.cn/");  // closed: goes nowhere
    EXPECT_EQ(tmp.Read("手机_out.csv"),
              "\xEF\xBB\xBFID,邮箱地址,页面标题,来源页面\r\n7,a@x.cn,t,http://x.cn/\r\n");
}

TEST(RunOutputTest, AFileThatCannotBeOpenedIsNamedAndTakesNoRecords) {
    TempFolder tmp;
    tmp.Write("file", "x");
    RunOutput output;
    EXPECT_FALSE(output.Open(tmp.File("file/#firstkeyword#.txt"), "k", true));
    EXPECT_EQ(output.Path(), tmp.File("file/k.txt"));
    EXPECT_FALSE(output.IsOpen());
    output.Write(1, "a@x.cn", "", "");
    EXPECT_FALSE(output.Failed());
    EXPECT_FALSE(RunOutput().IsOpen());
    EXPECT_TRUE(RunOutput().Path().empty());
}

TEST(RunOutputTest, TheFirstFailedWriteIsToldOnceAndANewFileStartsAfresh) {
    TempFolder tmp;
    RunOutput output;
    ASSERT_TRUE(output.Open(tmp.File("out.txt"), "", true));
    {
        ScopedFileSizeLimit full(16);
        output.Write(1, "a@x.cn", "", "");
        EXPECT_FALSE(output.TakeFirstFailure());
        for (int id = 2; id < 5; ++id)
            output.Write(id, "a" + std::to_string(id) + "@example.com", "", "");
    }
    EXPECT_TRUE(output.Failed());
    EXPECT_TRUE(output.TakeFirstFailure());
    EXPECT_FALSE(output.TakeFirstFailure());
    // Moved, as Start swaps files: the state goes with it.
    RunOutput moved = std::move(output);
    EXPECT_TRUE(moved.Failed());
    EXPECT_FALSE(moved.TakeFirstFailure());
    ASSERT_TRUE(moved.Open(tmp.File("next.txt"), "", true));
    EXPECT_FALSE(moved.Failed());
    moved.Write(1, "b@x.cn", "", "");
    EXPECT_FALSE(moved.TakeFirstFailure());
    EXPECT_EQ(tmp.Read("next.txt"), "b@x.cn\r\n");
}

// Titles reach the file as they are in a UTF-8 file, and in code page 936 in a text or an older
// CSV file, where a character it lacks becomes "?".
TEST(RunOutputTest, RecordsInUtf8KeepEveryScriptWhereTheFileAllows) {
    TempFolder tmp;
    tmp.Write("old.csv", Gbk("ID,邮箱地址,页面标题,来源页面").str() + "\r\n");
    for (const char* name : {"new.csv", "old.csv"}) {
        RunOutput output;
        ASSERT_TRUE(output.Open(tmp.File(name), "", false));
        ASSERT_TRUE(output.Write(1, "a@x.cn", "한국 手机 \xF0\x9F\x98\x80", "http://x.cn/"));
        // A formula, a quote, a C1 control a terminal obeys and a malformed byte.
        ASSERT_TRUE(output.Write(2, "b@x.cn", "=1+1,\xC2\x9B\"\xFF", "http://x.cn/"));
    }
    EXPECT_EQ(tmp.Read("new.csv"),
              "\xEF\xBB\xBFID,邮箱地址,页面标题,来源页面\r\n"
              "1,a@x.cn,한국 手机 \xF0\x9F\x98\x80,http://x.cn/\r\n"
              "2,b@x.cn,\"'=1+1,\"\"?\",http://x.cn/\r\n");
    EXPECT_EQ(tmp.Read("old.csv"), Gbk("ID,邮箱地址,页面标题,来源页面\r\n"
                                       "1,a@x.cn,?? 手机 ?,http://x.cn/\r\n"
                                       "2,b@x.cn,\"'=1+1,?\"\"?\",http://x.cn/\r\n")
                                       .str());
}

}  // namespace
