// Controls bound to the control surface both ways: initial states, user input reaching the
// surface before the handler runs, changes from any thread reaching the widgets, keys that must
// not close the window, and texts shown as plain text.
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <thread>

#include "gui/file_dialog.h"
#include "gui/message_box.h"
#include "gui/shown_text.h"
#include "gui/status_panes.h"
#include "gui_fixture.h"
#include "text/code_page.h"

namespace {

class BindingTest : public WindowTest {};
class SurfaceBridgeThreadTest : public WindowTest {};

void CommitInput(QWidget* widget, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(widget, &event);
}

TEST_F(BindingTest, OpensWithTheInitialStates) {
    Open();
    EXPECT_EQ(Pane(0), QStringLiteral("未开始"));
    for (int pane = 1; pane < 4; ++pane) EXPECT_TRUE(Pane(pane).isEmpty()) << pane;
    EXPECT_TRUE(Widget<QPushButton>(IDC_BTN_START)->isEnabled());
    EXPECT_FALSE(Widget<QPushButton>(IDC_BTN_STOP)->isEnabled());
    for (int id : {IDC_STATIC_TOTAL, IDC_STATIC_SEARCHED, IDC_STATIC_REMAINING, IDC_STATIC_ELAPSED,
                   IDC_STATIC_MAILCOUNT})
        EXPECT_EQ(Widget<QLabel>(id)->text(), QStringLiteral("-")) << id;
    // The default output path: the program's folder, the placeholder and today's date.
    const QString expectedPath = QString::fromUtf8(
        Utf8(dlg->m_appDir + "#firstkeyword#_" + CTime::GetCurrentTime().Format("%Y-%m-%d")));
    EXPECT_TRUE(Widget<QLineEdit>(IDC_EDIT_OUTPUTPATH)->text().startsWith(expectedPath));
    EXPECT_EQ(Widget<QLineEdit>(IDC_EDIT_OUTPUTPATH)->text(),
              QString::fromUtf8(SurfaceText(IDC_EDIT_OUTPUTPATH)));
}

TEST_F(BindingTest, EnterAndEscapeNeverCloseTheWindow) {
    OpenShown();
    bool finished = false;
    QObject::connect(window.get(), &gui::CollectWindow::Finished, [&] { finished = true; });
    for (int id : {IDC_EDIT_THREADCOUNT, IDC_EDIT_OUTPUTPATH, IDC_CHK_BAIDU, IDC_BTN_IMPORT,
                   IDC_LIST_RESULT, IDC_RADIO_TXT}) {
        QWidget* control = window->Control(id);
        control->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(control, key);
    }
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(finished);
    // No button was clicked by Enter: the import dialog was never asked for.
    EXPECT_TRUE(gui::FileDialog::TakeAnsweredRequests().empty());
    EXPECT_EQ(Pane(0), QStringLiteral("未开始"));
}

TEST_F(BindingTest, AdditionalKeywordsKeepCrLfInTheSurface) {
    OpenShown();
    auto* edit = Widget<QPlainTextEdit>(IDC_EDIT_ADDITIONWORD);
    edit->setFocus();
    CommitInput(edit, QStringLiteral("手机"));  // as an input method types Chinese
    QTest::keyClick(edit, Qt::Key_Return);      // Enter starts a new line, it closes nothing
    QTest::keyClicks(edit, QStringLiteral("b"));
    EXPECT_EQ(SurfaceText(IDC_EDIT_ADDITIONWORD), "手机\r\nb");
    EXPECT_TRUE(window->isVisible());

    // A text set by the dialog logic comes to the edit with its line breaks, and goes back the
    // same.
    dlg->SetDlgItemText(IDC_EDIT_ADDITIONWORD, Gbk("一\r\n\r\ntwo\r\n"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("一\n\ntwo\n"));
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral("3"));
    EXPECT_EQ(SurfaceText(IDC_EDIT_ADDITIONWORD), "一\r\n\r\ntwo\r\n3");
}

TEST_F(BindingTest, ThreadCountTakesDigitsOnlyButShowsAnyStoredText) {
    OpenShown();
    auto* edit = Widget<QLineEdit>(IDC_EDIT_THREADCOUNT);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1a2-b3 "));
    EXPECT_EQ(edit->text(), QStringLiteral("123"));
    EXPECT_EQ(SurfaceText(IDC_EDIT_THREADCOUNT), "123");
    // A value from the settings file is not checked by the field.
    dlg->SetDlgItemText(IDC_EDIT_THREADCOUNT, "abc");
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
}

TEST_F(BindingTest, RadioGroupsAreExclusiveOnClicksOnly) {
    OpenShown();
    auto* txt = Widget<QAbstractButton>(IDC_RADIO_TXT);
    auto* csv = Widget<QAbstractButton>(IDC_RADIO_CSV);
    auto* onlyList = Widget<QAbstractButton>(IDC_RADIO_ONLYLIST);
    auto* nextLevel = Widget<QAbstractButton>(IDC_RADIO_NEXTLEVEL);

    // As a settings load may leave them: both buttons of one group set, neither of the other.
    dlg->CheckDlgButton(IDC_RADIO_ONLYLIST, 1);
    dlg->CheckDlgButton(IDC_RADIO_NEXTLEVEL, 1);
    dlg->CheckDlgButton(IDC_RADIO_TXT, 0);
    dlg->CheckDlgButton(IDC_RADIO_CSV, 0);
    EXPECT_TRUE(onlyList->isChecked() && nextLevel->isChecked());
    EXPECT_FALSE(txt->isChecked() || csv->isChecked());

    QTest::mouseClick(nextLevel, Qt::LeftButton);
    EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_RADIO_NEXTLEVEL), 1);
    EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_RADIO_ONLYLIST), 0);
    EXPECT_FALSE(onlyList->isChecked());
    // A click on the set button leaves it set.
    QTest::mouseClick(nextLevel, Qt::LeftButton);
    EXPECT_TRUE(nextLevel->isChecked());
    EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_RADIO_NEXTLEVEL), 1);
    // The other group is untouched by clicks in this one, and the reverse.
    EXPECT_FALSE(txt->isChecked() || csv->isChecked());
    QTest::mouseClick(csv, Qt::LeftButton);
    EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_RADIO_CSV), 1);
    EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_RADIO_TXT), 0);
    EXPECT_TRUE(nextLevel->isChecked());
}

TEST_F(BindingTest, SaveToFileEnablesAndDisablesTheOutputControls) {
    OpenShown();
    auto* box = Widget<QCheckBox>(IDC_CHK_SAVETOFILE);
    const int outputs[] = {IDC_EDIT_OUTPUTPATH, IDC_RADIO_TXT, IDC_RADIO_CSV};
    for (int id : outputs) EXPECT_TRUE(window->Control(id)->isEnabled()) << id;
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_CHK_SAVETOFILE), 0);
    for (int id : outputs) EXPECT_FALSE(window->Control(id)->isEnabled()) << id;
    QTest::keyClick(box, Qt::Key_Space);  // the keyboard clicks too
    EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_CHK_SAVETOFILE), 1);
    for (int id : outputs) EXPECT_TRUE(window->Control(id)->isEnabled()) << id;
}

TEST_F(SurfaceBridgeThreadTest, ChangesFromWorkerThreadsReachTheWidgets) {
    Open();
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([this, w] {
            for (int i = 0; i <= 500; ++i) {
                dlg->SetStatusText(1 + w % 3, FormatText("%d-%d", w, i));
                dlg->SetDlgItemInt(IDC_STATIC_SEARCHED, i);
            }
            dlg->EnableDlgItem(IDC_BTN_START, false);
        });
    }
    for (std::thread& t : workers) t.join();
    dlg->Surface().SetPane(3, "last");
    EXPECT_TRUE(WaitFor([&] {
        return Widget<QLabel>(IDC_STATIC_SEARCHED)->text() == QStringLiteral("500") &&
               !window->Control(IDC_BTN_START)->isEnabled() && Pane(3) == QStringLiteral("last");
    }));
    EXPECT_TRUE(Pane(1).endsWith(QStringLiteral("-500")));
    EXPECT_TRUE(Pane(2).endsWith(QStringLiteral("-500")));
}

TEST_F(BindingTest, TextsFromPagesAreNeverMarkup) {
    Open();
    // Longer than pane 0, however much of the bar it takes.
    const QString text = QStringLiteral("<b>粗体</b><img src=x>&amp;") + QString(300, u'w');
    const CString markup = gui::FromQt(text);
    dlg->SetStatusText(0, markup);
    dlg->SetDlgItemText(IDC_STATIC_TOTAL, markup);
    QLabel* pane = window->StatusBar()->Pane(0);
    EXPECT_EQ(pane->textFormat(), Qt::PlainText);
    EXPECT_EQ(Pane(0), text);
    EXPECT_TRUE(pane->text().startsWith(QStringLiteral("<b>粗体"))) << "cut, never rendered";
    // A tooltip renders markup, so the whole text goes into it escaped.
    QTextDocument shownTip;
    shownTip.setHtml(pane->toolTip());
    EXPECT_EQ(shownTip.toPlainText(), text);
    EXPECT_EQ(Widget<QLabel>(IDC_STATIC_TOTAL)->textFormat(), Qt::PlainText);
    EXPECT_EQ(Widget<QLabel>(IDC_STATIC_TOTAL)->text(), text);
}

TEST_F(BindingTest, PaneShowsAboutOneKibibyteCutAtACharacterBoundary) {
    Open();
    // 1 byte, then double-byte characters: a cut at 1024 bytes would split one of them.
    CString text = "a";
    for (int i = 0; i < 2000; ++i) text += Gbk("中");
    text += "\r\nend";
    dlg->SetStatusText(3, text);
    const QString shown = Pane(3);
    EXPECT_EQ(shown, QStringLiteral("a") + QString(511, QChar(0x4E2D)));
    // Line breaks from a page stay on the pane's one line.
    dlg->SetStatusText(3, Gbk("一\r\n二\t三"));
    EXPECT_EQ(Pane(3), QStringLiteral("一  二 三"));
}

}  // namespace
