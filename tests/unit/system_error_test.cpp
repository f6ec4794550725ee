/*
 * Checks that SystemErrorText gives a fixed Chinese reason for seven common errno values and the
 * system's own std::strerror text for any other number. ChineseErrorText returns null for a number
 * it has no text for, which is when SystemErrorText falls back. Even a number that no system error
 * has still yields some text.
 */
#include "platform/system_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

struct ReasonCase {
    int number;
    const char* text;
};

class SystemErrorTextTest : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(SystemErrorTextTest, SaysTheCommonReasonsInChinese) {
    EXPECT_EQ(SystemErrorText(GetParam().number), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Common, SystemErrorTextTest,
    ::testing::Values(ReasonCase{ENOENT, "没有那个文件或目录"}, ReasonCase{EACCES, "权限不够"},
                      ReasonCase{ENOSPC, "磁盘空间不足"}, ReasonCase{EROFS, "只读文件系统"},
                      ReasonCase{EISDIR, "是一个目录"}, ReasonCase{ENAMETOOLONG, "文件名过长"},
                      ReasonCase{ENOTDIR, "不是目录"}));

TEST(SystemErrorTextTest, GivesTheSystemsOwnTextForTheOthers) {
    EXPECT_EQ(ChineseErrorText(EXDEV), nullptr);
    EXPECT_EQ(SystemErrorText(EXDEV), std::strerror(EXDEV));
    EXPECT_FALSE(SystemErrorText(123456).empty());  // no error of the system: still a text
}

}  // namespace
