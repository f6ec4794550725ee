/*
 * Tests the names, recognition and cleanup of the hidden temporary files a save writes next to its
 * target. TemporaryName builds "." + target + ".tmp<pid>-<counter>" within a byte limit. When the
 * name is too long, it cuts the stem and keeps the extension. IsTemporaryOf reads such a name back
 * against a target and gives the writer's process number. RemoveStaleTemporaries uses that number
 * and the file's age to delete what dead writers left behind, and a save through
 * WriteFileAtomically clears such files too.
 */
#include "platform/temp_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace {

using std::chrono::system_clock;

// Beyond any process number the system hands out (its largest is 4194304).
constexpr long kDeadPid = 999999999;

struct NameCase {
    const char* name;
    std::string base;
    std::string expected;
};

class TemporaryNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(TemporaryNameTest, FitsTheFolderAndKeepsTheExtension) {
    // The arguments are the byte limit 255, the process number 4321 and the counter 7. The suffix
    // ".tmp4321-7" is 10 bytes and the leading dot is 1, so "Setting.ini" fits whole as a 22-byte
    // name. For k255, the stem keeps 255 - 1 - 9 - 10 = 235 bytes.
    const std::string made = TemporaryName(GetParam().base, 255, 4321, 7);
    EXPECT_EQ(made, GetParam().expected);
    EXPECT_LE(made.size(), 255u);
    long pid = 0;
    // The name must be recognised even after its stem was cut, and the process number must come
    // back out of it.
    EXPECT_TRUE(IsTemporaryOf(made, GetParam().base, &pid));
    EXPECT_EQ(pid, 4321);
}

// This name is also too long once ".tmp4321-7" is added (1 + 246 + 10 = 257 bytes), so it is cut
// to the same 235-byte stem as k255.
const std::string k246 = std::string(237, 'a') + ".progress";  // 246 bytes
const std::string k255 = std::string(246, 'a') + ".progress";  // the longest name there is

INSTANTIATE_TEST_SUITE_P(
    Cases, TemporaryNameTest,
    ::testing::Values(
        NameCase{"settings", "Setting.ini", ".Setting.ini.tmp4321-7"},
        NameCase{"progress", "run.progress", ".run.progress.tmp4321-7"},
        NameCase{"name_of_246_bytes", k246, "." + std::string(235, 'a') + ".progress.tmp4321-7"},
        NameCase{"name_of_255_bytes", k255, "." + std::string(235, 'a') + ".progress.tmp4321-7"},
        NameCase{"no_extension", std::string(250, 'p'),
                 "." + std::string(244, 'p') + ".tmp4321-7"}),
    [](const auto& info) { return std::string(info.param.name); });

// The stem is 84 three-byte characters, or 252 bytes. Only 235 bytes are free for it, and 235 / 3
// leaves 78 whole characters (234 bytes). The cut falls one byte short of the room rather than
// inside a character.
TEST(TemporaryNameTest, CutsUtf8NamesBetweenCharacters) {
    std::string stem;
    for (int i = 0; i < 84; ++i) stem += "进";
    const std::string made = TemporaryName(stem + ".progress", 255, 4321, 7);
    std::string kept;
    for (int i = 0; i < 78; ++i) kept += "进";
    EXPECT_EQ(made, "." + kept + ".progress.tmp4321-7");
}

struct OwnCase {
    const char* name;
    std::string file;
    std::string target;
    bool ours;
};

class IsTemporaryOfTest : public ::testing::TestWithParam<OwnCase> {};

TEST_P(IsTemporaryOfTest, KnowsOnlyTheNamesASaveMakes) {
    long pid = 0;
    EXPECT_EQ(IsTemporaryOf(GetParam().file, GetParam().target, &pid), GetParam().ours);
}

// A temporary of any file with the same extension counts as the target's own. Files with another
// extension, with no leading dot, without the counter, with letters for the process number, or the
// target itself do not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsTemporaryOfTest,
    ::testing::Values(
        OwnCase{"settings", ".Setting.ini.tmp123-0", "Setting.ini", true},
        OwnCase{"other_progress_file", ".old.progress.tmp9-12", "run.progress", true},
        OwnCase{"cut_name", "." + std::string(235, 'a') + ".progress.tmp1-1", k255, true},
        OwnCase{"other_extension", ".notes.txt.tmp123-0", "run.progress", false},
        OwnCase{"not_hidden", "run.progress.tmp123-0", "run.progress", false},
        OwnCase{"no_counter", ".run.progress.tmp123", "run.progress", false},
        OwnCase{"letters_for_pid", ".run.progress.tmpabc-1", "run.progress", false},
        OwnCase{"the_target_itself", "run.progress", "run.progress", false},
        OwnCase{"same_name_without_extension", ".pnoext.tmp5-1", "pnoext", true},
        // A short start of a name without an extension is no cut name: cut names are long.
        OwnCase{"prefix_of_a_short_name", ".p.tmp5-1", "pnoext", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets both the access and the modification time to now minus age, and fails the test if the
// system refuses.
void SetAge(const std::string& path, std::chrono::seconds age) {
    const time_t when = system_clock::to_time_t(system_clock::now() - age);
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Gives the candidates that are still in the folder.
std::set<std::string> Names(const TempFolder& tmp, const std::set<std::string>& candidates) {
    std::set<std::string> left;
    for (const std::string& name : candidates)
        if (tmp.Exists(name)) left.insert(name);
    return left;
}

// Only what a dead writer left, over an hour ago, goes: a live writer's file (this process's
// own) and a young one may be a save in progress, perhaps on another machine sharing the folder.
TEST(RemoveStaleTemporariesTest, RemovesOnlyOldTemporariesOfDeadWriters) {
    TempFolder tmp;
    const std::string dead = std::to_string(kDeadPid);
    const std::string live = std::to_string(getpid());
    const std::set<std::string> stale = {".run.progress.tmp" + dead + "-0",
                                         ".other.progress.tmp" + dead + "-3"};
    const std::set<std::string> kept = {".run.progress.tmp" + live + "-0",
                                        ".young.progress.tmp" + dead + "-1",
                                        ".notes.txt.tmp" + dead + "-0", "run.progress"};
    // Every file starts two hours old, and the young one is then made 50 minutes old, under the
    // hour.
    for (const std::string& name : stale) SetAge(tmp.Write(name, "x"), std::chrono::hours(2));
    for (const std::string& name : kept) SetAge(tmp.Write(name, "x"), std::chrono::hours(2));
    SetAge(tmp.File(".young.progress.tmp" + dead + "-1"), std::chrono::minutes(50));

    // Exactly the two stale names go. Four files stay: the live process's file, the young one, the
    // file with another extension, and the target itself.
    EXPECT_EQ(RemoveStaleTemporaries(tmp.Path(), "run.progress", system_clock::now()), 2);
    EXPECT_EQ(Names(tmp, stale), std::set<std::string>{});
    EXPECT_EQ(Names(tmp, kept), kept);
}

TEST(RemoveStaleTemporariesTest, TheNextSaveIntoTheFolderClearsThem) {
    TempFolder tmp;
    const std::string stale = ".Setting.ini.tmp" + std::to_string(kDeadPid) + "-5";
    SetAge(tmp.Write(stale, "half"), std::chrono::hours(3));
    // The stale temporary belongs to this same target, and saving the target removes it.
    ASSERT_TRUE(WriteFileAtomically(tmp.File("Setting.ini"), "[Velmora]\r\n"));
    EXPECT_FALSE(tmp.Exists(stale));
    EXPECT_EQ(tmp.Read("Setting.ini"), "[Velmora]\r\n");
}

}  // namespace
