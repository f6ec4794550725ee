#include <gtest/gtest.h>

#include "platform/scripted_modal_host.h"
#include "shell/collect_dlg.h"
#include "support/gbk_literals.h"
#include "support/temp_folder.h"

namespace {

class KeywordImportTest : public ::testing::Test {
protected:
    KeywordImportTest() { dlg.Surface().SetModalHost(&host); }

    std::vector<std::string> Keywords() const {
        std::vector<std::string> out;
        for (int i = 0; i < dlg.KeywordCount(); ++i) out.push_back(dlg.Keyword(i).str());
        return out;
    }

    // Imports a file through the chooser, as a click on the import button does.
    void Import(const std::string& fsPath) {
        host.QueueFileAnswer(fsPath);
        dlg.OnImportKeywords();
    }

    TempFolder tmp;
    ScriptedModalHost host;
    CCollectDlg dlg;
};

struct ImportCase {
    const char* name;
    std::optional<std::string> content;  // nothing: the file does not exist
    std::vector<std::string> expected;
    std::string pane;  // "$PATH" stands for the file's path
};

class KeywordImportCaseTest : public KeywordImportTest,
                              public ::testing::WithParamInterface<ImportCase> {};

TEST_P(KeywordImportCaseTest, FillsListPathCounterAndPane) {
    const ImportCase& c = GetParam();
    const std::string path =
        c.content ? tmp.Write("Lists/Words.txt", *c.content) : tmp.File("Lists/Words.txt");
    Import(path);
    EXPECT_EQ(Keywords(), c.expected);
    EXPECT_EQ(dlg.m_keywordFilePath.str(), path);  // stored even when nothing came of it
    const int n = static_cast<int>(c.expected.size());
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_TOTAL).str(), std::to_string(n));
    std::string pane = c.pane;
    if (const size_t at = pane.find("$PATH"); at != std::string::npos) pane.replace(at, 5, path);
    EXPECT_EQ(dlg.m_statusBar.GetPaneText(0), Gbk(pane));
    EXPECT_TRUE(host.Messages().empty());
    // The do step alone, as a front end given the path calls it, tells whether any came, and
    // whether the file could be read at all.
    const ImportOutcome expected = !c.content ? ImportOutcome::CannotRead
                                   : n > 0    ? ImportOutcome::Imported
                                              : ImportOutcome::NoKeywords;
    EXPECT_EQ(dlg.ImportKeywordsFrom(Gbk(path)), expected);
    EXPECT_EQ(Keywords(), c.expected);
}

const std::string kShouJi = Hex("CA D6 BB FA");  // 手机 in code page 936

INSTANTIATE_TEST_SUITE_P(
    Cases, KeywordImportCaseTest,
    ::testing::Values(
        ImportCase{"crlf_with_blank_line",
                   "a\r\n\r\nb\r\n",
                   {"a", "b"},
                   "导入2关键字！（忽略空行1个，重复0个）"},
        ImportCase{"spaces_and_repeats",
                   " a \r\n\t\r\nb\r\na\r\nb \r\n",
                   {"a", "b"},
                   "导入2关键字！（忽略空行1个，重复2个）"},
        ImportCase{"code_page_936", kShouJi + "\r\nx", {kShouJi, "x"}, "导入2关键字！"},
        ImportCase{"utf16_same_as_936",
                   Hex("FF FE 4B 62 3A 67 0D 00 0A 00 78 00"),
                   {kShouJi, "x"},
                   "导入2关键字！"},
        ImportCase{"utf16_without_mark",
                   Hex("4B 62 3A 67 0D 00 0A 00 78 00"),
                   {kShouJi, "x"},
                   "导入2关键字！"},
        ImportCase{"utf8_written_on_linux", "手机\nx\n", {kShouJi, "x"}, "导入2关键字！"},
        // A file without a keyword is named, so the user sees which file was taken.
        ImportCase{"only_utf16_mark", Hex("FF FE"), {}, "导入0关键字！（关键字文件为空：$PATH）"},
        ImportCase{"empty_file", "", {}, "导入0关键字！（关键字文件为空：$PATH）"},
        ImportCase{"only_blank_lines", "\r\n  \r\n", {}, "导入0关键字！（关键字文件为空：$PATH）"},
        ImportCase{"missing_file", std::nullopt, {}, "导入0关键字！"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeywordImportTest, AsksForATextFileToOpen) {
    Import(tmp.Write("k.txt", "a"));
    ASSERT_EQ(host.ChooserRequests().size(), 1u);
    const FileChooserRequest r = host.ChooserRequests()[0];
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.filterDescription, Gbk("文本文件(*.txt)"));
    EXPECT_EQ(r.pattern, "*.txt");
    EXPECT_EQ(r.defaultExtension, "txt");
}

TEST_F(KeywordImportTest, SecondImportReplacesListButKeepsProgressCounters) {
    Import(tmp.Write("one.txt", "a\r\nb\r\nc"));
    dlg.SetDlgItemText(IDC_STATIC_SEARCHED, "2");
    dlg.SetDlgItemText(IDC_STATIC_REMAINING, "1");
    dlg.m_keywordIndex = 2;
    dlg.m_restored = true;
    Import(tmp.Write("two.txt", "x"));
    EXPECT_EQ(Keywords(), std::vector<std::string>{"x"});
    EXPECT_EQ(dlg.m_keywordFilePath.str(), tmp.File("two.txt"));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_SEARCHED), "2");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_REMAINING), "1");
    EXPECT_EQ(dlg.m_keywordIndex, 2);
    // The new list starts at its first keyword at the next Start.
    EXPECT_FALSE(dlg.m_restored);
}

TEST_F(KeywordImportTest, CancelOrAPathGbkCannotHoldChangesNothing) {
    Import(tmp.Write("one.txt", "a"));
    dlg.m_statusBar.SetPaneText(0, "before");
    host.QueueFileAnswer(std::nullopt);
    dlg.OnImportKeywords();
    EXPECT_TRUE(host.Messages().empty());
    // Thai has no code-page-936 form: the file is never opened under a garbled name.
    Import(tmp.Write("\xE0\xB8\x81.txt", "x\r\ny"));
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].Find(Gbk("无法使用该路径")), 0);
    EXPECT_EQ(Keywords(), std::vector<std::string>{"a"});
    EXPECT_EQ(dlg.m_keywordFilePath.str(), tmp.File("one.txt"));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_TOTAL), "1");
    EXPECT_EQ(dlg.m_statusBar.GetPaneText(0), "before");
}

}  // namespace
