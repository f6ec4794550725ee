#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/file_system.h"
#include "platform/scripted_modal_host.h"
#include "shell/collect_dlg.h"
#include "support/generated_pages.h"
#include "support/temp_folder.h"
#include "text/code_page.h"

namespace {

std::string NumberedKeywords(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "k" + std::to_string(i) + "\r\n";
    return text;
}

class ProgressFileTest : public ::testing::Test {
protected:
    ProgressFileTest() { dlg.Surface().SetModalHost(&host); }
    ~ProgressFileTest() override { SetBeforeRenameHookForTesting(nullptr); }

    void Import(const std::string& fsPath) {
        host.QueueFileAnswer(fsPath);
        dlg.OnImportKeywords();
    }
    void Save(const std::string& fsPath) {
        host.QueueFileAnswer(fsPath);
        dlg.OnSaveProgress();
    }
    void Load(const std::string& fsPath) {
        host.QueueFileAnswer(fsPath);
        dlg.OnLoadProgress();
    }
    CString Pane() const { return dlg.m_statusBar.GetPaneText(0); }

    TempFolder tmp;
    ScriptedModalHost host;
    CCollectDlg dlg;
};

TEST_F(ProgressFileTest, SavesTheIndexOfTheMomentInTheCleanedList) {
    const std::string keywords = tmp.Write("Lists/Shops.txt", NumberedKeywords(20));
    Import(keywords);
    dlg.m_keywordIndex = 12;
    Save(tmp.File("run.progress"));
    EXPECT_EQ(tmp.Read("run.progress"), "[VivoZurevirProgress]\r\nKeywordFilePath=" + keywords +
                                            "\r\nKeyIndex=12\r\nKeywordsCleaned=1\r\n");
    EXPECT_EQ(Pane(), Gbk("进度保存完成! ") + tmp.File("run.progress"));
    const FileChooserRequest r = host.ChooserRequests().back();
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.filterDescription, Gbk("采集进度文件(*.progress)"));
    EXPECT_EQ(r.pattern, "*.progress");
    EXPECT_EQ(r.defaultExtension, "progress");
}

TEST_F(ProgressFileTest, SaveAddsTheExtensionToANameWithoutOne) {
    Import(tmp.Write("k.txt", "a"));
    tmp.Write("my.dir/keep", "");
    Save(tmp.File("my.dir/run"));  // a dot of a folder name is no extension
    EXPECT_TRUE(tmp.Exists("my.dir/run.progress"));
    EXPECT_FALSE(tmp.Exists("my.dir/run"));
}

TEST_F(ProgressFileTest, SaveWithoutKeywordFileOrCancelledChangesNothing) {
    dlg.OnSaveProgress();
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0], Gbk("当前无进度可保存！"));
    EXPECT_TRUE(host.ChooserRequests().empty());  // no dialog is shown
    Import(tmp.Write("k.txt", "a"));
    dlg.m_statusBar.SetPaneText(0, "before");
    host.QueueFileAnswer(std::nullopt);
    dlg.OnSaveProgress();
    EXPECT_EQ(Pane(), "before");
}

TEST_F(ProgressFileTest, AFailedSaveNeverLeavesAnEmptyOrHalfFile) {
    Import(tmp.Write("k.txt", "a\r\nb"));
    const std::string old = "[VivoZurevirProgress]\r\nKeywordFilePath=/x\r\nKeyIndex=1\r\n";
    tmp.Write("run.progress", old);
    SetBeforeRenameHookForTesting([](const std::string&) { return false; });
    Save(tmp.File("run.progress"));
    EXPECT_EQ(Pane(), Gbk("进度保存失败!"));
    EXPECT_EQ(tmp.Read("run.progress"), old);
    SetBeforeRenameHookForTesting(nullptr);
    tmp.Write("file", "x");
    dlg.m_statusBar.SetPaneText(0, "");
    Save(tmp.File("file/run.progress"));  // a file where a folder should be
    EXPECT_EQ(Pane(), Gbk("进度保存失败!"));
}

TEST_F(ProgressFileTest, RestoreReplacesListPathAndIndexAndSetsTheCounters) {
    const std::string keywords = tmp.Write("Lists/Shops.txt", NumberedKeywords(20));
    tmp.Write("run.progress",
              "[VivoZurevirProgress]\r\nKeywordFilePath=" + keywords + "\r\nKeyIndex=12\r\n");
    Import(tmp.Write("other.txt", "x"));
    dlg.m_statusBar.SetPaneText(0, "before");
    Load(tmp.File("run.progress"));
    EXPECT_EQ(dlg.KeywordCount(), 20);
    EXPECT_EQ(dlg.Keyword(12), "k12");
    EXPECT_EQ(dlg.m_keywordIndex, 12);
    EXPECT_EQ(dlg.m_keywordFilePath.str(), keywords);  // letter case kept
    EXPECT_TRUE(dlg.m_restored);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_SEARCHED), "13");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_REMAINING), "7");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_TOTAL), "20");
    EXPECT_EQ(Pane(), Gbk("进度恢复完成! ") + tmp.File("run.progress"));
    EXPECT_FALSE(host.ChooserRequests().back().save);
}

TEST_F(ProgressFileTest, SaveThenRestoreComesBackToTheSamePlace) {
    // Paths far beyond 256 bytes, with Chinese names.
    const std::string folder = std::string(150, 'd') + "/" + std::string(150, 'e') + "/目录";
    const std::string keywords = tmp.Write(folder + "/关键词.txt", NumberedKeywords(5));
    Import(keywords);
    dlg.m_keywordIndex = 4;
    Save(tmp.File(folder + "/进度.progress"));
    dlg.m_keywordIndex = 0;
    Load(tmp.File(folder + "/进度.progress"));
    EXPECT_EQ(dlg.m_keywordIndex, 4);
    EXPECT_EQ(dlg.m_keywordFilePath, Gbk(keywords));
    EXPECT_EQ(Pane(), Gbk("进度恢复完成! " + tmp.File(folder + "/进度.progress")));
}

// A keyword file with empty lines, spaces and repeats: 12 lines, 10 keywords before it was
// cleaned, 5 after.
const std::string kUntidyKeywords =
    "k0\r\n\r\nk1\r\n k0\r\n   \r\nk2\r\nk1\r\nk3 \r\n\r\nk4\r\nk4\r\nk4\r\n";

struct ByLineCase {
    std::string indexLines;  // the index line and the ones after it
    int expected;            // in the cleaned list: k0 k1 k2 k3 k4
};

class ProgressByLineTest : public ProgressFileTest,
                           public ::testing::WithParamInterface<ByLineCase> {};

// A file written before lists were cleaned counts every line that was not empty: it goes on at
// the first keyword kept at or after that line, so a resumed run skips nothing. A file that says
// it counts the cleaned list is taken as it stands.
TEST_P(ProgressByLineTest, RestoresAtTheKeywordItsIndexMeant) {
    const std::string keywords = tmp.Write("untidy.txt", kUntidyKeywords);
    tmp.Write("run.progress", "[VivoZurevirProgress]\r\nKeywordFilePath=" + keywords + "\r\n" +
                                  GetParam().indexLines);
    Load(tmp.File("run.progress"));
    EXPECT_EQ(Pane(), Gbk("进度恢复完成! ") + tmp.File("run.progress"));
    ASSERT_EQ(dlg.m_keywords->GetSize(), 5);
    EXPECT_EQ(dlg.m_keywordIndex, GetParam().expected);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_SEARCHED), std::to_string(GetParam().expected + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressByLineTest,
    ::testing::Values(ByLineCase{"KeyIndex=0\r\n", 0},
                      ByLineCase{"KeyIndex=2\r\n", 2},  // " k0": the next kept is k2
                      ByLineCase{"KeyIndex=3\r\n", 2},  // a line of spaces
                      ByLineCase{"KeyIndex=5\r\n", 3},  // k1 again: the next kept is k3
                      ByLineCase{"KeyIndex=9\r\n", 4},  // the last k4, a repeat: the last kept
                      ByLineCase{"KeyIndex=3\r\nKeywordsCleaned=1\r\n", 3},
                      ByLineCase{"KeyIndex=4\r\nKeywordsCleaned=1\r\n", 4}));

TEST_F(ProgressFileTest, AnIndexBeyondTheUncleanedListIsStillDiscarded) {
    const std::string keywords = tmp.Write("untidy.txt", kUntidyKeywords);
    Import(keywords);
    tmp.Write("run.progress",
              "[VivoZurevirProgress]\r\nKeywordFilePath=" + keywords + "\r\nKeyIndex=10\r\n");
    EXPECT_EQ(dlg.RestoreProgressFrom(Gbk(tmp.File("run.progress"))), RestoreOutcome::Discarded);
    tmp.Write("run.progress", "[VivoZurevirProgress]\r\nKeywordFilePath=" + keywords +
                                  "\r\nKeyIndex=5\r\nKeywordsCleaned=1\r\n");
    EXPECT_EQ(dlg.RestoreProgressFrom(Gbk(tmp.File("run.progress"))), RestoreOutcome::Discarded);
}

// A shard keeps its own keywords; the file holds the index in the whole list and names the shard,
// so that a restore of the same shard, or one that adopts the file's, comes back to the same place.
TEST_F(ProgressFileTest, AShardSavesTheWholeListsIndexAndRestoresItsOwnKeywords) {
    const std::string keywords = tmp.Write("Keys.txt", NumberedKeywords(8));
    dlg.m_shard = KeywordShard{1, 3};
    Import(keywords);
    ASSERT_EQ(dlg.KeywordCount(), 3);
    EXPECT_EQ(dlg.Keyword(0), "k1");
    EXPECT_EQ(dlg.Keyword(2), "k7");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_TOTAL), "3");
    dlg.m_keywordIndex = 1;  // k4
    Save(tmp.File("run.progress"));
    EXPECT_EQ(tmp.Read("run.progress"), "[VivoZurevirProgress]\r\nKeywordFilePath=" + keywords +
                                            "\r\nKeyIndex=4\r\nShard=1/3\r\nKeywordsCleaned=1\r\n");

    const struct {
        const char* name;
        KeywordShard own;
        ShardAdoption adoption;
        RestoreOutcome outcome;
    } cases[] = {
        {"same shard", KeywordShard{1, 3}, ShardAdoption::Keep, RestoreOutcome::Restored},
        {"adopted by a whole run", KeywordShard{}, ShardAdoption::Adopt, RestoreOutcome::Restored},
        {"adopted by another shard", KeywordShard{0, 2}, ShardAdoption::Adopt,
         RestoreOutcome::Restored},
        {"another shard", KeywordShard{2, 3}, ShardAdoption::Keep, RestoreOutcome::OtherShard},
        {"another count", KeywordShard{1, 4}, ShardAdoption::Keep, RestoreOutcome::OtherShard},
        {"the window", KeywordShard{}, ShardAdoption::Keep, RestoreOutcome::ShardedRun},
    };
    for (const auto& c : cases) {
        ScriptedModalHost otherHost;
        CCollectDlg other;
        other.Surface().SetModalHost(&otherHost);
        other.m_shard = c.own;
        EXPECT_EQ(other.RestoreProgressFrom(Gbk(tmp.File("run.progress")), c.adoption), c.outcome)
            << c.name;
        if (c.outcome != RestoreOutcome::Restored) {
            EXPECT_TRUE(other.KeywordCount() == 0) << c.name;
            EXPECT_EQ(other.m_shard, c.own) << c.name;
            continue;
        }
        EXPECT_EQ(other.m_shard, (KeywordShard{1, 3})) << c.name;
        EXPECT_EQ(other.KeywordCount(), 3) << c.name;
        EXPECT_EQ(other.m_keywordIndex, 1) << c.name;
        EXPECT_EQ(other.GetDlgItemText(IDC_STATIC_SEARCHED), "2") << c.name;
        EXPECT_EQ(other.GetDlgItemText(IDC_STATIC_REMAINING), "1") << c.name;
        EXPECT_EQ(other.GetDlgItemText(IDC_STATIC_TOTAL), "3") << c.name;
    }
}

// An index that is not one of the shard's keywords was never written by a shard.
TEST_F(ProgressFileTest, AShardsFileWhoseIndexBelongsToAnotherShardIsDiscarded) {
    const std::string keywords = tmp.Write("Keys.txt", NumberedKeywords(8));
    tmp.Write("run.progress", "[VivoZurevirProgress]\r\nKeywordFilePath=" + keywords +
                                  "\r\nKeyIndex=5\r\nShard=1/3\r\n");
    EXPECT_EQ(dlg.RestoreProgressFrom(Gbk(tmp.File("run.progress")), ShardAdoption::Adopt),
              RestoreOutcome::Discarded);
    EXPECT_TRUE(dlg.m_shard.IsWhole());
    EXPECT_FALSE(dlg.m_restored);
}

struct RejectCase {
    const char* name;
    std::optional<std::string> progress;  // nothing: the progress file is missing
    const char* pane;
    RestoreOutcome outcome;
};

class RejectedProgressTest : public ProgressFileTest,
                             public ::testing::WithParamInterface<RejectCase> {};

TEST_P(RejectedProgressTest, ReportsAndKeepsEverything) {
    Import(tmp.Write("Keys.txt", NumberedKeywords(3)));  // three keywords
    dlg.m_keywordIndex = 1;
    dlg.SetDlgItemText(IDC_STATIC_SEARCHED, "2");
    dlg.SetDlgItemText(IDC_STATIC_REMAINING, "1");
    std::string text;
    if (GetParam().progress) {
        text = *GetParam().progress;
        for (size_t at; (at = text.find("$DIR")) != std::string::npos;)
            text.replace(at, 4, tmp.Path());
        tmp.Write("run.progress", text);
    }
    Load(tmp.File("run.progress"));
    EXPECT_EQ(Pane(), Gbk(GetParam().pane));
    // The do step alone, as a front end given the path calls it, says the same and does the same.
    dlg.m_statusBar.SetPaneText(0, "");
    EXPECT_EQ(dlg.RestoreProgressFrom(Gbk(tmp.File("run.progress"))), GetParam().outcome);
    EXPECT_EQ(Pane(), Gbk(GetParam().pane));
    EXPECT_EQ(dlg.KeywordCount(), 3);
    EXPECT_EQ(dlg.m_keywordFilePath.str(), tmp.File("Keys.txt"));
    EXPECT_EQ(dlg.m_keywordIndex, 1);
    EXPECT_FALSE(dlg.m_restored);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_SEARCHED), "2");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_REMAINING), "1");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_TOTAL), "3");
}

const std::string kHead = "[VivoZurevirProgress]\r\nKeywordFilePath=$DIR/Keys.txt\r\n";
constexpr RestoreOutcome kCannotRead = RestoreOutcome::CannotRead;
constexpr RestoreOutcome kBadFormat = RestoreOutcome::BadFormat;
constexpr RestoreOutcome kDiscarded = RestoreOutcome::Discarded;
constexpr RestoreOutcome kKeywordsUnreadable = RestoreOutcome::KeywordsUnreadable;

INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedProgressTest,
    ::testing::Values(
        RejectCase{"missing_file", std::nullopt, "进度读取失败!", kCannotRead},
        RejectCase{"lower_case_header", "[vivozurevirprogress]\r\nKeywordFilePath=/a\r\n",
                   "进度文件格式错误!", kBadFormat},
        RejectCase{"no_path", "[VivoZurevirProgress]\r\nKeyIndex=1\r\n", "进度文件格式错误!",
                   kBadFormat},
        RejectCase{"index_equals_count", kHead + "KeyIndex=3\r\n", "该进度文件被丢弃!", kDiscarded},
        RejectCase{"index_below_zero", kHead + "KeyIndex=-1\r\n", "该进度文件被丢弃!", kDiscarded},
        // Only the console runs shards: a whole run from such a file would search the keywords
        // of every other shard too.
        RejectCase{"sharded_console_run", kHead + "KeyIndex=1\r\nShard=1/2\r\n",
                   "该进度文件属于分片的控制台运行（velmora-cli --shard），请用 velmora-cli "
                   "--resume 恢复!",
                   RestoreOutcome::ShardedRun},
        RejectCase{"malformed_shard", kHead + "KeyIndex=1\r\nShard=2/2\r\n", "进度文件格式错误!",
                   kBadFormat},
        RejectCase{"index_beyond_32_bits", kHead + "KeyIndex=4294967297\r\n", "该进度文件被丢弃!",
                   kDiscarded},
        RejectCase{"keyword_file_deleted",
                   "[VivoZurevirProgress]\r\nKeywordFilePath=$DIR/gone.txt\r\nKeyIndex=0\r\n",
                   "该进度文件被丢弃!", kKeywordsUnreadable},
        // Lower-casing the path would name no file on this file system.
        RejectCase{"path_case_matters",
                   "[VivoZurevirProgress]\r\nKeywordFilePath=$DIR/keys.txt\r\nKeyIndex=0\r\n",
                   "该进度文件被丢弃!", kKeywordsUnreadable},
        // A file of noise, with or without the right first line, is read whole and refused.
        RejectCase{"random_bytes", RandomBytes(1u << 20, 3), "进度文件格式错误!", kBadFormat},
        RejectCase{"header_then_random_bytes",
                   "[VivoZurevirProgress]\r\n" + RandomBytes(1u << 20, 4), "进度文件格式错误!",
                   kBadFormat}),
    [](const auto& info) { return std::string(info.param.name); });

struct SaveCase {
    const char* name;
    bool imported;       // a keyword file was imported first
    const char* target;  // where to, inside the test's folder
    SaveProgressOutcome outcome;
    const char* pane;     // status pane 0 afterwards
    const char* message;  // the message box shown, if any
};

class SaveOutcomeTest : public ProgressFileTest, public ::testing::WithParamInterface<SaveCase> {};

// The do step alone, as a front end given the path calls it: its outcome and what the user sees
// agree, whichever way the save went.
TEST_P(SaveOutcomeTest, ReturnsWhatItShows) {
    const SaveCase& c = GetParam();
    tmp.Write("file", "x");
    if (c.imported) Import(tmp.Write("k.txt", "a"));
    dlg.m_statusBar.SetPaneText(0, "before");
    EXPECT_EQ(dlg.SaveProgressTo(Gbk(tmp.File(c.target))), c.outcome);
    // A save names the file it wrote.
    const bool saved = c.outcome == SaveProgressOutcome::Saved;
    EXPECT_EQ(Pane(), saved ? Gbk(c.pane) + " " + tmp.File(c.target) : Gbk(c.pane));
    std::vector<CString> expected;
    if (c.message[0]) expected.push_back(Gbk(c.message));
    EXPECT_EQ(host.Messages(), expected);
    EXPECT_EQ(tmp.Exists(c.target), c.outcome == SaveProgressOutcome::Saved);
    EXPECT_EQ(host.ChooserRequests().size(), c.imported ? 1u : 0u);  // the import's only
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveOutcomeTest,
    ::testing::Values(SaveCase{"saved", true, "run.progress", SaveProgressOutcome::Saved,
                               "进度保存完成!", ""},
                      SaveCase{"cannot_write", true, "file/run.progress",
                               SaveProgressOutcome::CannotWrite, "进度保存失败!", ""},
                      SaveCase{"nothing_to_save", false, "run.progress",
                               SaveProgressOutcome::NothingToSave, "before", "当前无进度可保存！"}),
    [](const auto& info) { return std::string(info.param.name); });

class KeywordListThreadTest : public ProgressFileTest {};

// Import, restore and save run on the user-interface thread while runs end on a thread of their
// own, each setting the position it reached, as the run's last event does.

TEST_F(KeywordListThreadTest, ImportRestoreAndSaveDuringARun) {
    const std::string big = tmp.Write("big.txt", NumberedKeywords(50));
    const std::string small = tmp.Write("small.txt", NumberedKeywords(2));
    tmp.Write("run.progress",
              "[VivoZurevirProgress]\r\nKeywordFilePath=" + big + "\r\nKeyIndex=40\r\n");
    Import(big);
    {
        std::lock_guard<CCriticalSection> cursor(dlg.m_csCursor);
        dlg.m_runKeywords = dlg.m_keywords;  // the run started with this list
    }
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        for (int reached = 0; !stop.load(); ++reached) {
            RunSummary summary;
            summary.resumeKeyword = reached % 50;
            dlg.RunEnded(summary);
            const int n = dlg.KeywordCount();
            EXPECT_TRUE(n == 50 || n == 2) << n;
        }
    });
    for (int round = 0; round < 20; ++round) {
        Import(round % 2 ? small : big);
        Save(tmp.File("saved.progress"));
        Load(tmp.File("run.progress"));
    }
    stop = true;
    worker.join();
    EXPECT_EQ(dlg.KeywordCount(), 50);
}

}  // namespace
