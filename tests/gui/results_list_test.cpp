// The results list: rows from worker threads arrive in batches and all stay, the newest row is
// kept in view while the list is at its end, and a double-click opens the selected row's page.
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <thread>

#include "gui/results_model.h"
#include "gui/results_view.h"
#include "gui_fixture.h"
#include "text/code_page.h"

namespace {

class ResultsListThreadTest : public WindowTest {
protected:
    void AddRowsOnWorker(int count, const char* url = "http://example.test/p") {
        std::thread worker([this, count, url] {
            for (int i = 0; i < count; ++i)
                dlg->AddResultRow(FormatText("u%d@example.test", i), Gbk("标题"), url);
        });
        worker.join();
    }
    int ShownRows() const { return window->Results()->rowCount(); }
    QPoint RowCentre(int row) const {
        gui::ResultsView* view = window->ResultsList();
        return view->visualRect(view->model()->index(row, 1)).center();
    }
};

TEST_F(ResultsListThreadTest, RowsFromWorkersArriveInBatchesAndTheNewestIsVisible) {
    OpenShown();
    QSignalSpy inserts(window->Results(), &QAbstractItemModel::rowsInserted);
    AddRowsOnWorker(900);
    ASSERT_TRUE(WaitFor([&] { return ShownRows() == 900; }));
    EXPECT_LT(inserts.count(), 90) << "rows are taken in batches, not one by one";
    EXPECT_EQ(window->Control(IDC_STATIC_MAILCOUNT)->property("text").toString(),
              QStringLiteral("900"));

    gui::ResultsView* view = window->ResultsList();
    const QModelIndex last = view->model()->index(899, 0);
    EXPECT_TRUE(view->viewport()->rect().intersects(view->visualRect(last)));
    EXPECT_EQ(view->model()->data(last).toString(), QStringLiteral("900"));
    EXPECT_EQ(view->model()->data(view->model()->index(899, 2)).toString(), QStringLiteral("标题"));
}

TEST_F(ResultsListThreadTest, EveryRowOfTheRunStaysInTheList) {
    Open();
    AddRowsOnWorker(2500);
    ASSERT_TRUE(WaitFor([&] { return ShownRows() == 2500; }));
    const gui::ResultsModel* model = window->Results();
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), QStringLiteral("1"));
    EXPECT_EQ(model->data(model->index(2499, 0)).toString(), QStringLiteral("2500"));
    EXPECT_EQ(model->data(model->index(1000, 1)).toString(), QStringLiteral("u1000@example.test"));
    EXPECT_EQ(Pane(0), QStringLiteral("未开始")) << "nothing to tell";
}

// The newest row is brought into view only while the list shows its end: a user reading older
// rows keeps them in view, and one who scrolls back to the end follows the run again.
TEST_F(ResultsListThreadTest, NewRowsScrollTheListOnlyWhileItIsAtItsEnd) {
    OpenShown();
    gui::ResultsView* view = window->ResultsList();
    auto inView = [view](int row) {
        return view->viewport()->rect().intersects(view->visualRect(view->model()->index(row, 0)));
    };
    AddRowsOnWorker(300);
    ASSERT_TRUE(WaitFor([&] { return ShownRows() == 300; }));
    EXPECT_TRUE(inView(299));

    view->scrollToTop();
    AddRowsOnWorker(300);
    ASSERT_TRUE(WaitFor([&] { return ShownRows() == 600; }));
    QTest::qWait(20);
    EXPECT_TRUE(inView(0)) << "the rows being read stay";
    EXPECT_FALSE(inView(599));

    view->scrollToBottom();
    AddRowsOnWorker(300);
    ASSERT_TRUE(WaitFor([&] { return ShownRows() == 900; }));
    EXPECT_TRUE(WaitFor([&] { return inView(899); }));
}

// A run keeps every row, so the IDs grow to six digits and more: the ID column grows with them
// while the list sizes its columns, and the user's width stays once the user sized one.
TEST_F(ResultsListThreadTest, TheIdColumnGrowsWithTheIds) {
    OpenShown();
    gui::ResultsView* view = window->ResultsList();
    const int templateWidth = view->columnWidth(0);
    AddRowsOnWorker(100000);
    ASSERT_TRUE(WaitFor([&] { return ShownRows() == 100000; }));
    view->scrollToBottom();
    const QModelIndex last = view->model()->index(99999, 0);
    EXPECT_EQ(last.data().toString(), QStringLiteral("100000"));
    EXPECT_FALSE(view->IsCut(last));
    EXPECT_GT(view->columnWidth(0), templateWidth);

    // Emptied and filled again, as by the next run: the width the user gave stays.
    view->header()->resizeSection(0, templateWidth);  // as a drag does
    dlg->Surface().ClearRows();
    AddRowsOnWorker(100000);
    ASSERT_TRUE(WaitFor([&] { return ShownRows() == 100000; }));
    EXPECT_EQ(view->columnWidth(0), templateWidth);
}

TEST_F(ResultsListThreadTest, DoubleClickOpensTheSelectedRowsPage) {
    OpenShown();
    AddRowsOnWorker(2, "http://example.test/page?q=1");
    AddRowsOnWorker(1, "ftp://example.test/file");
    ASSERT_TRUE(WaitFor([&] { return ShownRows() == 3; }));
    gui::ResultsView* view = window->ResultsList();

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowCentre(1));
    EXPECT_EQ(dlg->Surface().SelectedRow(), 1);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, RowCentre(1));
    EXPECT_EQ(TakeOpenedUrls(), QStringList{QStringLiteral("http://example.test/page?q=1")});

    // A page that is not on the web opens nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowCentre(2));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, RowCentre(2));
    EXPECT_TRUE(TakeOpenedUrls().isEmpty());

    // Below the rows: the click clears the selection, and the double-click opens nothing.
    const QPoint below(20, view->viewport()->height() - 5);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(dlg->Surface().SelectedRow(), -1);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, below);
    EXPECT_TRUE(TakeOpenedUrls().isEmpty());
}

TEST_F(ResultsListThreadTest, ASelectionMadeOnRowsThatWereDroppedOpensNothing) {
    OpenShown();
    AddRowsOnWorker(1000, "http://old.test/");
    ASSERT_TRUE(WaitFor([&] { return ShownRows() == 1000; }));
    gui::ResultsView* view = window->ResultsList();
    view->scrollToTop();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowCentre(0));
    // The list is emptied and refilled before the window has taken the new rows.
    dlg->Surface().ClearRows();
    AddRowsOnWorker(1, "http://new.test/");
    dlg->Surface().SetSelectedRow(0);  // as if the click had landed after the emptying
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, RowCentre(0));
    EXPECT_TRUE(TakeOpenedUrls().isEmpty());
    EXPECT_EQ(ShownRows(), 1);
}

TEST_F(ResultsListThreadTest, CellsArePlainOneLineTexts) {
    Open();
    std::thread worker(
        [this] { dlg->AddResultRow("a@b.test", Gbk("<i>标题</i>\r\n第二行"), "http://x.test/"); });
    worker.join();
    ASSERT_TRUE(WaitFor([&] { return ShownRows() == 1; }));
    EXPECT_EQ(window->Results()->data(window->Results()->index(0, 2)).toString(),
              QStringLiteral("<i>标题</i>  第二行"));
}

}  // namespace
