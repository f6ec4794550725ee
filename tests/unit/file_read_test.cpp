#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace {

struct RefusedFile {
    const char* name;
    std::function<std::string(const TempFolder&)> make;  // the path to read
    std::string reason;
};

class RefusedFileTest : public ::testing::TestWithParam<RefusedFile> {};

// Each of these would block the reader for good or fill the memory if it were simply opened and
// read to its end.
TEST_P(RefusedFileTest, GivesNothingAndTheReasonAtOnce) {
    TempFolder tmp;
    std::string content = "untouched";
    std::string reason;
    EXPECT_FALSE(ReadWholeFile(GetParam().make(tmp), &content, &reason));
    EXPECT_EQ(reason, GetParam().reason);
    EXPECT_EQ(content, "untouched");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFileTest,
    ::testing::Values(
        RefusedFile{"named_pipe", [](const TempFolder& t) { return t.MakeFifo("pipe"); },
                    "不是普通文件"},
        RefusedFile{"endless_device", [](const TempFolder&) { return "/dev/zero"; },
                    "不是普通文件"},
        RefusedFile{"link_to_a_pipe",
                    [](const TempFolder& t) {
                        const std::string link = t.File("link");
                        EXPECT_EQ(symlink(t.MakeFifo("pipe").c_str(), link.c_str()), 0);
                        return link;
                    },
                    "不是普通文件"},
        RefusedFile{"folder", [](const TempFolder& t) { return t.Path(); }, "不是普通文件"},
        // Files that report no size and are made up as they are read: the first would be read
        // to the limit, a gibibyte, before anything was refused.
        RefusedFile{"page_map_of_the_process",
                    [](const TempFolder&) { return std::string("/proc/self/pagemap"); },
                    "不是普通文件"},
        RefusedFile{"status_of_the_process",
                    [](const TempFolder&) { return std::string("/proc/self/status"); },
                    "不是普通文件"},
        RefusedFile{
            "one_byte_over_a_gibibyte",
            [](const TempFolder& t) { return t.MakeSparse("huge.txt", kMaxReadFileBytes + 1); },
            "超过1GiB"},
        RefusedFile{"missing", [](const TempFolder& t) { return t.File("gone.txt"); },
                    SystemErrorText(ENOENT)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadWholeFileTest, ReadsARegularFileAndLeavesTheReasonAlone) {
    TempFolder tmp;
    std::string content;
    std::string reason;
    ASSERT_TRUE(ReadWholeFile(tmp.Write("k.txt", std::string("a\0b\r\n", 5)), &content, &reason));
    EXPECT_EQ(content, std::string("a\0b\r\n", 5));
    EXPECT_EQ(reason, "");
    ASSERT_TRUE(ReadWholeFile(tmp.Write("empty.txt", ""), &content));
    EXPECT_EQ(content, "");
}

}  // namespace
