// Taking finds out of the list: the context menu (复制地址, 复制整行, 打开来源页面), Ctrl+C for the
// whole rows, selections of many rows, and the whole text of a cut-off cell as its tooltip.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include "gui/message_box.h"
#include "gui/results_view.h"
#include "gui/shown_text.h"
#include "gui_fixture.h"
#include "text/code_page.h"

namespace {

class ResultsMenuTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        OpenShown();
        // A tab, a line break and an escape from a page must not split the copied row.
        dlg->AddResultRow("first@a.cn", Gbk("公司\t首页\r\n\x1b[31m"), "http://a.cn/x");
        dlg->AddResultRow("second@b.cn", Gbk("第二"), "http://b.cn/y");
        window->SyncRows();
        QApplication::clipboard()->clear();
    }

    gui::ResultsView* List() const { return window->ResultsList(); }

    // Opens the context menu on a row, as a right click does, and chooses the entry.
    void Choose(int row, const QString& entry) {
        const QRect cell = List()->visualRect(List()->model()->index(row, 1));
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                                List()->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(List()->viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QStringList entries;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) entries.append(action->text());
        EXPECT_EQ(entries, (QStringList{QStringLiteral("复制地址"), QStringLiteral("复制整行"),
                                        QStringLiteral("打开来源页面")}));
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                menu->close();
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no entry " << entry.toStdString();
    }

    static QString Clipboard() { return QApplication::clipboard()->text(); }
};

TEST_F(ResultsMenuTest, MenuCopiesTheAddressOrTheWholeRowOfTheRowClicked) {
    Choose(1, QStringLiteral("复制地址"));
    EXPECT_EQ(Clipboard(), QStringLiteral("second@b.cn"));
    Choose(0, QStringLiteral("复制整行"));
    EXPECT_EQ(Clipboard(), QStringLiteral("1\tfirst@a.cn\t公司 首页   [31m\thttp://a.cn/x"));
    EXPECT_EQ(dlg->Surface().SelectedRow(), 0) << "the row clicked is the row selected";
}

TEST_F(ResultsMenuTest, MenuOpensTheSourcePageAsADoubleClickWould) {
    Choose(1, QStringLiteral("打开来源页面"));
    EXPECT_EQ(TakeOpenedUrls(), QStringList{QStringLiteral("http://b.cn/y")});
}

TEST_F(ResultsMenuTest, CtrlCCopiesTheSelectedRow) {
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), QString()) << "nothing selected, nothing copied";
    List()->setCurrentIndex(List()->model()->index(1, 2));
    QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), QStringLiteral("2\tsecond@b.cn\t第二\thttp://b.cn/y"));
}

// Shift and Ctrl with a click, and Ctrl+A, select many rows; Ctrl+C and the menu's entries copy
// all of them, in the list's order, one a line.
TEST_F(ResultsMenuTest, ManyRowsAreSelectedAndCopiedTogether) {
    dlg->AddResultRow("third@c.cn", "", "http://c.cn/z");
    window->SyncRows();
    auto click = [this](int row, Qt::KeyboardModifiers keys) {
        const QRect cell = List()->visualRect(List()->model()->index(row, 2));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, keys, cell.center());
    };
    const QString first = QStringLiteral("1\tfirst@a.cn\t公司 首页   [31m\thttp://a.cn/x");
    const QString second = QStringLiteral("2\tsecond@b.cn\t第二\thttp://b.cn/y");
    const QString third = QStringLiteral("3\tthird@c.cn\t\thttp://c.cn/z");
    List()->setFocus();

    QTest::keyClick(List(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), first + '\n' + second + '\n' + third);

    click(0, Qt::NoModifier);
    click(2, Qt::ShiftModifier);
    QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), first + '\n' + second + '\n' + third);
    click(1, Qt::ControlModifier);
    QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), first + '\n' + third);
    EXPECT_EQ(dlg->Surface().SelectedRow(), 0) << "the current row left the selection";

    // The menu on a selected row keeps the selection and acts on that row.
    Choose(2, QStringLiteral("复制地址"));
    EXPECT_EQ(Clipboard(), QStringLiteral("first@a.cn\nthird@c.cn"));
    EXPECT_EQ(dlg->Surface().SelectedRow(), 2);
    Choose(0, QStringLiteral("打开来源页面"));
    EXPECT_EQ(TakeOpenedUrls(), QStringList{QStringLiteral("http://a.cn/x")});
    // On another row it selects that row alone.
    Choose(1, QStringLiteral("复制整行"));
    EXPECT_EQ(Clipboard(), second);
}

TEST_F(ResultsMenuTest, NoMenuBesideTheRows) {
    const QPoint below(10, List()->viewport()->height() - 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, below,
                            List()->viewport()->mapToGlobal(below));
    QApplication::sendEvent(List()->viewport(), &event);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A cell cut at its column's edge shows its whole text as a tooltip, as plain text; a cell that
// fits shows none.
TEST_F(ResultsMenuTest, CutCellsShowTheirWholeTextAsATooltip) {
    const QString longUrl =
        QStringLiteral("http://example.com/<b>") + QString(300, QLatin1Char('p'));
    dlg->AddResultRow("third@c.cn", "<i>t</i>", gui::FromQt(longUrl));
    window->SyncRows();
    const QModelIndex cut = List()->model()->index(2, 3);
    const QModelIndex fits = List()->model()->index(2, 0);
    EXPECT_TRUE(List()->IsCut(cut));
    EXPECT_FALSE(List()->IsCut(fits));

    // A tooltip being hidden fades out for a moment.
    auto tipAt = [&](const QModelIndex& index) {
        QToolTip::hideText();
        EXPECT_TRUE(WaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint at = List()->visualRect(index).center();
        QHelpEvent help(QEvent::ToolTip, at, List()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(List()->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QTextDocument shown;
    shown.setHtml(tipAt(cut));
    EXPECT_EQ(shown.toPlainText(), longUrl);
    EXPECT_EQ(tipAt(fits), QString());

    // Wider columns leave nothing cut; the widths stay as the user set them.
    List()->header()->resizeSection(1, 40);
    EXPECT_TRUE(List()->IsCut(List()->model()->index(2, 1)));
    List()->header()->resizeSection(1, 300);
    EXPECT_FALSE(List()->IsCut(List()->model()->index(2, 1)));
}

}  // namespace
