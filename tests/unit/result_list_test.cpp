// The numbered rows of the results list, the address counter and the double-click.
#include <gtest/gtest.h>

#include "platform/scripted_modal_host.h"
#include "shell/collect_dlg.h"
#include "text/code_page.h"

namespace {

// Fixture giving each test a fresh dialog whose surface hands modal work to a scripted host. The
// tests count opened pages and message boxes on that host instead of reaching a real browser or
// dialog.
class ResultListTest : public ::testing::Test {
protected:
    // The host is attached before any test body runs. Without it, the double-click tests would
    // have nothing to record opened addresses or message boxes.
    void SetUp() override { dlg.Surface().SetModalHost(&host); }
    // Appends n identical rows. Callers care only about how many rows there are and how they are
    // numbered, not what the rows contain.
    void Add(int n) {
        for (int i = 0; i < n; ++i) dlg.AddResultRow("a@b.c", "t", "http://s/");
    }
    ScriptedModalHost host;
    CCollectDlg dlg;
};

TEST_F(ResultListTest, RowsAreNumberedAndCounted) {
    // With no rows yet, the counter label reads a dash rather than zero.
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_MAILCOUNT).str(), "-");
    dlg.AddResultRow("a@b.c", "title", "http://x/");
    dlg.AddResultRow("d@e.f", "", "http://y/");
    ASSERT_EQ(dlg.Surface().RowCount(), 2);
    // The columns are number, address, title and page. Row 1 is the second row added, so its
    // one-based number cell reads "2".
    EXPECT_EQ(dlg.Surface().RowText(1, 0).str(), "2");
    EXPECT_EQ(dlg.Surface().RowText(1, 1).str(), "d@e.f");
    EXPECT_EQ(dlg.Surface().RowText(0, 2).str(), "title");
    EXPECT_EQ(dlg.Surface().RowText(1, 3).str(), "http://y/");
    // The counter field and the label stay in step after each add.
    EXPECT_EQ(dlg.m_mailCount, 2);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_MAILCOUNT).str(), "2");
}

// The list once emptied itself at 1000 rows; now it keeps every row and says nothing about it.
TEST_F(ResultListTest, EveryRowIsKeptWithoutAWord) {
    // Pane 0 is set before the adds and checked after them. It must still read the same after 2500
    // rows, so adding rows never writes a notice into it.
    dlg.SetStatusText(0, "running");
    // Only i = 1001 carries a title, encoded as GBK. That record lands in zero-based row 1000,
    // while row 999 holds i = 1000 with an empty title.
    for (int i = 1; i <= 2500; ++i)
        dlg.AddResultRow(FormatText("u%d@b.c", i), i == 1001 ? Gbk("标题") : CString(),
                         FormatText("http://s/%d", i));
    ASSERT_EQ(dlg.Surface().RowCount(), 2500);
    // Rows 999 and 1000 sit on either side of a 1000-row boundary, and rows 0 and 2499 are the two
    // ends of the list.
    for (int row : {0, 999, 1000, 2499}) {
        EXPECT_EQ(dlg.Surface().RowText(row, 0), FormatText("%d", row + 1));
        EXPECT_EQ(dlg.Surface().RowText(row, 1), FormatText("u%d@b.c", row + 1));
        EXPECT_EQ(dlg.Surface().RowText(row, 3), FormatText("http://s/%d", row + 1));
    }
    EXPECT_EQ(dlg.Surface().RowText(1000, 2), Gbk("标题"));
    EXPECT_EQ(dlg.Surface().RowText(999, 2), "");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_MAILCOUNT).str(), "2500");
    EXPECT_EQ(dlg.Surface().GetPane(0), "running");
}

TEST_F(ResultListTest, ANewRunNumbersFromOneBelowTheOldRows) {
    Add(3);
    // Resetting only the count leaves the existing rows and the label as they are. The label
    // changes only on the next add.
    dlg.m_mailCount = 0;  // what Start does
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_MAILCOUNT).str(), "3");
    Add(1);
    EXPECT_EQ(dlg.Surface().RowCount(), 4);
    // The fourth row is numbered 1, not 4, because the number follows m_mailCount rather than the
    // list's row count.
    EXPECT_EQ(dlg.Surface().RowText(3, 0).str(), "1");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_STATIC_MAILCOUNT).str(), "1");
}

// Schemes are matched without regard to case. A scheme with nothing after it, any other scheme,
// and a relative path are all refused.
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
    // Rows pile up across cases, so each case adds its URL as the new last row and selects it.
    // Opening is measured as growth of the host's list, taken per case.
    for (const Case& c : cases) {
        dlg.AddResultRow("a@b.c", "", c.url);
        dlg.Surface().SetSelectedRow(dlg.Surface().RowCount() - 1);
        size_t before = host.OpenedUrls().size();
        int result = -1;
        dlg.OnResultDblClk(&result);
        // The handler writes 0 into result whether or not it opens anything.
        EXPECT_EQ(result, 0);
        EXPECT_EQ(host.OpenedUrls().size() - before, c.opens ? 1u : 0u) << c.url;
    }
}

TEST_F(ResultListTest, DoubleClickWithoutSelectionDoesNothing) {
    Add(2);
    // Row -1 means no selection, and row 5 lies past the two rows. Neither opens a page.
    dlg.Surface().SetSelectedRow(-1);
    int result = -1;
    dlg.OnResultDblClk(&result);
    EXPECT_EQ(result, 0);
    dlg.Surface().SetSelectedRow(5);
    dlg.OnResultDblClk(&result);
    EXPECT_TRUE(host.OpenedUrls().empty());
}

// A page that cannot be opened is shown in a box the user can copy it from; a page opened, or a
// text that is no web page, shows nothing.
TEST_F(ResultListTest, DoubleClickThatCannotOpenABrowserShowsTheAddress) {
    // A message is expected only when the text is a web page and the host reports that it could
    // not open it. A non-web scheme shows nothing even though the host is set to fail.
    const struct {
        const char* url;
        bool opens;
        bool message;
    } cases[] = {{"http://a.cn/x?q=1", false, true},
                 {"http://a.cn/y", true, false},
                 {"ftp://a.cn/", false, false}};
    for (const auto& c : cases) {
        // Tells the host whether the next open attempt succeeds.
        host.SetOpenUrlResult(c.opens);
        dlg.AddResultRow("a@b.c", "", c.url);
        dlg.Surface().SetSelectedRow(dlg.Surface().RowCount() - 1);
        const size_t before = host.Messages().size();
        int result = -1;
        dlg.OnResultDblClk(&result);
        EXPECT_EQ(result, 0);
        ASSERT_EQ(host.Messages().size() - before, c.message ? 1u : 0u) << c.url;
        if (c.message) {
            const CString text = host.Messages().back();
            // The box text ends with CRLF followed by the whole address, query included, so the
            // user can copy all of it.
            EXPECT_TRUE(text.view().ends_with(std::string("\r\n") + c.url)) << text.str();
        }
    }
}

}  // namespace
