// The window from the keyboard: Tab reaches each radio group at its set button, the arrow keys
// move within the group and set the button they reach, and every control that takes the focus
// shows it.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <map>
#include <set>

#include "gui_fixture.h"
#include "shell/dialog_template.h"
#include "shell/message_map.h"
#include "text/code_page.h"

namespace {

class KeyboardTest : public WindowTest {
protected:
    int Focused() const {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->property("controlId").toInt() : 0;
    }
    // Presses Tab from `from` until a control of `group` has the focus; 0 when none does within
    // a round of the whole dialog.
    int TabInto(int from, const std::vector<int>& group) {
        window->Control(from)->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (std::find(group.begin(), group.end(), Focused()) != group.end()) return Focused();
        }
        return 0;
    }
    void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    bool Set(int id) const { return dlg->IsDlgButtonChecked(id) == 1; }
};

struct GroupCase {
    const char* name;
    int before;                // the control Tab starts from, just before the group
    std::vector<int> buttons;  // in the group's order
};

class RadioGroupKeysTest : public KeyboardTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(RadioGroupKeysTest, TabReachesTheSetButtonAndArrowsMoveAndSet) {
    const GroupCase& c = GetParam();
    OpenShown();
    const std::vector<int>& group = c.buttons;
    const int first = group.front();
    const int last = group.back();
    EXPECT_EQ(TabInto(c.before, group), first) << "the set button is the group's tab stop";

    for (size_t i = 1; i < group.size(); ++i) {
        Press(Qt::Key_Down);
        EXPECT_EQ(Focused(), group[i]);
        EXPECT_TRUE(Set(group[i]));
        EXPECT_FALSE(Set(group[i - 1])) << "the group stays exclusive";
    }
    Press(Qt::Key_Right);  // round the group
    EXPECT_EQ(Focused(), first);
    EXPECT_TRUE(Set(first));
    Press(Qt::Key_Up);
    EXPECT_EQ(Focused(), last);
    for (size_t i = 0; i < group.size(); ++i) Press(Qt::Key_Left);
    EXPECT_TRUE(Set(last));

    // Tab leaves the group at once, and comes back to the button now set.
    Press(Qt::Key_Tab);
    EXPECT_TRUE(std::find(group.begin(), group.end(), Focused()) == group.end());
    EXPECT_EQ(TabInto(c.before, group), last);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, RadioGroupKeysTest,
    ::testing::Values(GroupCase{"collection_mode", IDC_EDIT_ADDITIONWORD,
                                {IDC_RADIO_ONLYLIST, IDC_RADIO_NEXTLEVEL, IDC_RADIO_SITE}},
                      GroupCase{"file_format", IDC_BTN_LOADPROGRESS, {IDC_RADIO_TXT, IDC_RADIO_CSV}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, AnArrowKeyRunsTheButtonsHandler) {
    OpenShown();
    const std::string before = SurfaceText(IDC_EDIT_OUTPUTPATH);
    ASSERT_TRUE(before.ends_with(".txt"));
    window->Control(IDC_RADIO_TXT)->setFocus();
    Press(Qt::Key_Down);
    EXPECT_EQ(SurfaceText(IDC_EDIT_OUTPUTPATH), before.substr(0, before.size() - 4) + ".csv");
}

TEST_F(KeyboardTest, ADisabledGroupIsNoTabStop) {
    OpenShown();
    ClickToState(*dlg, IDC_CHK_SAVETOFILE, false);
    QTest::qWait(10);
    EXPECT_EQ(TabInto(IDC_BTN_LOADPROGRESS, {IDC_RADIO_TXT, IDC_RADIO_CSV}), 0);
}

TEST_F(KeyboardTest, AGroupWithNoButtonSetIsReachedAtItsFirst) {
    OpenShown();
    dlg->CheckDlgButton(IDC_RADIO_ONLYLIST, 0);  // as a settings file can leave it
    QTest::qWait(10);
    EXPECT_EQ(
        TabInto(IDC_EDIT_ADDITIONWORD, {IDC_RADIO_ONLYLIST, IDC_RADIO_NEXTLEVEL, IDC_RADIO_SITE}),
        IDC_RADIO_ONLYLIST);
}

// What shows the focus of a control: for a text field or the list, its border (inside them a
// blinking cursor or the current row would differ anyway); for a button, all of it.
QImage FocusLook(QWidget* widget) {
    QImage image = widget->grab().toImage();
    const bool framed =
        qobject_cast<QAbstractScrollArea*>(widget) || qobject_cast<QLineEdit*>(widget);
    if (framed) {
        constexpr int kBorder = 2;
        QPainter painter(&image);
        painter.fillRect(
            QRect(QPoint(0, 0), widget->size()).adjusted(kBorder, kBorder, -kBorder, -kBorder),
            Qt::black);
    }
    return image;
}

// A control that takes the focus from the keyboard looks different with it: each one reached by
// Tab (and each radio button reached by an arrow key) is compared pixel by pixel with its look
// before any control had the focus.
TEST_F(KeyboardTest, EveryControlReachedFromTheKeyboardShowsItsFocus) {
    OpenShown();
    dlg->AddResultRow("a@b.c", "t", "http://x/");
    window->SyncRows();
    QTest::qWait(20);
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    std::map<int, QImage> unfocused;
    for (const gui::BuiltControl& b : window->Built().controls)
        if (b.control->id != IDC_STATIC) unfocused[b.control->id] = FocusLook(b.widget);

    std::set<int> seen;
    auto expectShown = [&](const char* how) {
        QTest::qWait(5);
        const int id = Focused();
        ASSERT_NE(id, 0) << how;
        seen.insert(id);
        EXPECT_NE(FocusLook(window->Control(id)), unfocused[id]) << how << " " << id;
    };
    // Start reached by a key, as every other control after it.
    window->Control(IDC_BTN_START)->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Backtab);
    for (int i = 0; i < 30; ++i) {
        expectShown("Tab");
        if (Focused() == IDC_RADIO_ONLYLIST || Focused() == IDC_RADIO_TXT) {
            Press(Qt::Key_Down);
            expectShown("arrow");
        }
        Press(Qt::Key_Tab);
    }
    for (int id : {IDC_BTN_START, IDC_CHK_BAIDU, IDC_CHK_GOOGLEHK, IDC_CHK_SAVETOFILE,
                   IDC_EDIT_OUTPUTPATH, IDC_BTN_BROWSEOUTPUT, IDC_BTN_IMPORT, IDC_EDIT_THREADCOUNT,
                   IDC_EDIT_ADDITIONWORD, IDC_RADIO_ONLYLIST, IDC_RADIO_NEXTLEVEL, IDC_LIST_RESULT,
                   IDC_BTN_SAVEPROGRESS, IDC_BTN_LOADPROGRESS, IDC_RADIO_TXT, IDC_RADIO_CSV})
        EXPECT_TRUE(seen.count(id)) << "never reached: " << id;
}

}  // namespace
