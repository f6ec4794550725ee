// The output file of a run on its own: naming, the first failure told once, closing.
#include "io/run_output.h"

#include <gtest/gtest.h>

#include <utility>

#include "support/file_size_limit.h"
#include "support/gbk_literals.h"
#include "support/temp_folder.h"

namespace {

TEST(RunOutputTest, OpensTheTemplateWithTheFirstKeywordPutIn) {
    TempFolder tmp;
    RunOutput output;
    const CString pathTemplate = Gbk(tmp.File("#firstkeyword#/../#firstkeyword#_out.csv"));
    tmp.Write("手机/keep", "");
    ASSERT_TRUE(output.Open(pathTemplate, Gbk("手机"), false));
    EXPECT_TRUE(output.IsOpen());
    EXPECT_EQ(output.Path(), Gbk(tmp.File("手机/../手机_out.csv")));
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
    EXPECT_FALSE(output.Open(Gbk(tmp.File("file/#firstkeyword#.txt")), "k", true));
    EXPECT_EQ(output.Path(), Gbk(tmp.File("file/k.txt")));
    EXPECT_FALSE(output.IsOpen());
    output.Write(1, "a@x.cn", "", "");
    EXPECT_FALSE(output.Failed());
    EXPECT_FALSE(RunOutput().IsOpen());
    EXPECT_TRUE(RunOutput().Path().IsEmpty());
}

TEST(RunOutputTest, TheFirstFailedWriteIsToldOnceAndANewFileStartsAfresh) {
    TempFolder tmp;
    RunOutput output;
    ASSERT_TRUE(output.Open(Gbk(tmp.File("out.txt")), "", true));
    {
        ScopedFileSizeLimit full(16);
        output.Write(1, "a@x.cn", "", "");
        EXPECT_FALSE(output.TakeFirstFailure());
        for (int id = 2; id < 5; ++id) output.Write(id, FormatText("a%d@example.com", id), "", "");
    }
    EXPECT_TRUE(output.Failed());
    EXPECT_TRUE(output.TakeFirstFailure());
    EXPECT_FALSE(output.TakeFirstFailure());
    // Moved, as Start swaps files: the state goes with it.
    RunOutput moved = std::move(output);
    EXPECT_TRUE(moved.Failed());
    EXPECT_FALSE(moved.TakeFirstFailure());
    ASSERT_TRUE(moved.Open(Gbk(tmp.File("next.txt")), "", true));
    EXPECT_FALSE(moved.Failed());
    moved.Write(1, "b@x.cn", "", "");
    EXPECT_FALSE(moved.TakeFirstFailure());
    EXPECT_EQ(tmp.Read("next.txt"), "b@x.cn\r\n");
}

}  // namespace
