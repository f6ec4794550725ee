// The numbered rows of the results list, the address counter and the double-click.
#include <gtest/gtest.h>

#include "platform/scripted_modal_host.h"
#include "shell/collect_dlg.h"

namespace {

class ResultListTest : public ::testing::Test {
protected:
    void SetUp() override { dlg.Surface().SetModalHost(&host); }
    void Add(int n) {
        for (int i = 0; i < n; ++i) dlg.AddResultRow("a@b.c", "t", "http://s/");
    }
    ScriptedModalHost host;
    CCollectDlg dlg;
};

TEST_F(ResultListTest, RowsAreNumberedAndCounted) {
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_MAILCOUNT).str(), "-");
    dlg.AddResultRow("a@b.c", "title", "http://x/");
    dlg.AddResultRow("d@e.f", "", "http://y/");
    ASSERT_EQ(dlg.Surface().RowCount(), 2);
    EXPECT_EQ(dlg.Surface().RowText(1, 0).str(), "2");
    EXPECT_EQ(dlg.Surface().RowText(1, 1).str(), "d@e.f");
    EXPECT_EQ(dlg.Surface().RowText(0, 2).str(), "title");
    EXPECT_EQ(dlg.Surface().RowText(1, 3).str(), "http://y/");
    EXPECT_EQ(dlg.m_mailCount, 2);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_MAILCOUNT).str(), "2");
}

TEST_F(ResultListTest, TheThousandAndFirstRowEmptiesTheListFirst) {
    Add(1000);
    EXPECT_EQ(dlg.Surface().RowCount(), 1000);
    Add(1);
    ASSERT_EQ(dlg.Surface().RowCount(), 1);
    EXPECT_EQ(dlg.Surface().RowText(0, 0).str(), "1001");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_MAILCOUNT).str(), "1001");
}

TEST_F(ResultListTest, ANewRunNumbersFromOneBelowTheOldRows) {
    Add(3);
    dlg.m_mailCount = 0;  // what Start does
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_MAILCOUNT).str(), "3");
    Add(1);
    EXPECT_EQ(dlg.Surface().RowCount(), 4);
    EXPECT_EQ(dlg.Surface().RowText(3, 0).str(), "1");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_MAILCOUNT).str(), "1");
}

TEST_F(ResultListTest, DoubleClickOpensOnlyWebPages) {
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"http://a.cn/x", true}, {"HTTP://A.CN/", true},
        {"https://a.cn/", true}, {"HtTpS://a.cn/", true},
        {"http://", false},      {"https://", false},
        {"ftp://a.cn/", false},  {"javascript:alert(1)", false},
        {"/relative", false},
    };
    for (const Case& c : cases) {
        dlg.AddResultRow("a@b.c", "", c.url);
        dlg.Surface().SetSelectedRow(dlg.Surface().RowCount() - 1);
        size_t before = host.OpenedUrls().size();
        int result = -1;
        dlg.OnResultDblClk(&result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(host.OpenedUrls().size() - before, c.opens ? 1u : 0u) << c.url;
    }
}

TEST_F(ResultListTest, DoubleClickWithoutSelectionDoesNothing) {
    Add(2);
    dlg.Surface().SetSelectedRow(-1);
    int result = -1;
    dlg.OnResultDblClk(&result);
    EXPECT_EQ(result, 0);
    dlg.Surface().SetSelectedRow(5);
    dlg.OnResultDblClk(&result);
    EXPECT_TRUE(host.OpenedUrls().empty());
}

}  // namespace
