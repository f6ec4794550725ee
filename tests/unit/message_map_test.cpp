// Clicks as every front end makes them: check boxes, radio groups, disabled controls, handlers.
#include "shell/message_map.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/collect_dlg.h"
#include "support/gbk_literals.h"

namespace {

using States = std::vector<std::pair<int, int>>;

// One click: the states set first, the controls disabled, the control clicked and the states
// expected afterwards.
struct ClickCase {
    const char* name;
    States before;  // raw states, as a settings file may leave them
    std::vector<int> disabled;
    int clicked;
    States after;
};

class ClickControlTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickControlTest, AppliesTheButtonBehaviour) {
    const ClickCase& c = GetParam();
    CCollectDlg dlg;
    // CheckDlgButton sets raw states directly, so a case can start with two buttons of one group
    // set.
    for (auto [id, state] : c.before) dlg.CheckDlgButton(id, state);
    for (int id : c.disabled) dlg.EnableDlgItem(id, false);
    // ClickControl applies the control's button behaviour; the checks cover only the listed ids.
    ClickControl(dlg, c.clicked);
    for (auto [id, state] : c.after) EXPECT_EQ(dlg.IsDlgButtonChecked(id), state) << id;
}

// A check box toggles. A radio button sets itself and clears only the other buttons of its own
// group, and stays set when already set. A disabled control ignores the click, and an unknown id
// changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickControlTest,
    ::testing::Values(
        ClickCase{"check_box_ticks",
                  {{IDC_CHK_GOOGLEHK, 0}},
                  {},
                  IDC_CHK_GOOGLEHK,
                  {{IDC_CHK_GOOGLEHK, 1}}},
        ClickCase{
            "check_box_clears", {{IDC_CHK_BAIDU, 1}}, {}, IDC_CHK_BAIDU, {{IDC_CHK_BAIDU, 0}}},
        // Both buttons of one group set, neither of the other: a click mends only its own group.
        ClickCase{"radio_clears_its_group_only",
                  {{IDC_RADIO_ONLYLIST, 1},
                   {IDC_RADIO_NEXTLEVEL, 1},
                   {IDC_RADIO_TXT, 0},
                   {IDC_RADIO_CSV, 0}},
                  {},
                  IDC_RADIO_NEXTLEVEL,
                  {{IDC_RADIO_ONLYLIST, 0},
                   {IDC_RADIO_NEXTLEVEL, 1},
                   {IDC_RADIO_TXT, 0},
                   {IDC_RADIO_CSV, 0}}},
        ClickCase{"set_radio_stays_set",
                  {{IDC_RADIO_CSV, 1}, {IDC_RADIO_TXT, 0}},
                  {},
                  IDC_RADIO_CSV,
                  {{IDC_RADIO_CSV, 1}, {IDC_RADIO_TXT, 0}}},
        ClickCase{"disabled_check_box_takes_no_click",
                  {{IDC_CHK_BAIDU, 1}},
                  {IDC_CHK_BAIDU},
                  IDC_CHK_BAIDU,
                  {{IDC_CHK_BAIDU, 1}}},
        ClickCase{"disabled_radio_takes_no_click",
                  {{IDC_RADIO_TXT, 1}, {IDC_RADIO_CSV, 0}},
                  {IDC_RADIO_CSV},
                  IDC_RADIO_CSV,
                  {{IDC_RADIO_TXT, 1}, {IDC_RADIO_CSV, 0}}},
        ClickCase{"unknown_control", {{IDC_CHK_BAIDU, 1}}, {}, 4242, {{IDC_CHK_BAIDU, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClickControlHandlerTest, RunsTheHandlerAfterTheStateChanged) {
    CCollectDlg dlg;
    // OnInitDialog sets the starting states; from them, the first click on the save-to-file box
    // turns its output controls off.
    dlg.OnInitDialog();
    // The check box's handler reads the state the click gave it.
    ClickControl(dlg, IDC_CHK_SAVETOFILE);
    for (int id : {IDC_EDIT_OUTPUTPATH, IDC_RADIO_TXT, IDC_RADIO_CSV})
        EXPECT_FALSE(dlg.Surface().IsEnabled(id)) << id;
    ClickControl(dlg, IDC_CHK_SAVETOFILE);
    for (int id : {IDC_EDIT_OUTPUTPATH, IDC_RADIO_TXT, IDC_RADIO_CSV})
        EXPECT_TRUE(dlg.Surface().IsEnabled(id)) << id;
    // So does the format buttons' handler.
    dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, "/out/a.txt");
    ClickControl(dlg, IDC_RADIO_CSV);
    // The CSV button's handler swaps the .txt extension of the output path for .csv.
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_OUTPUTPATH), "/out/a.csv");
    // Stop is disabled until a run starts: its click does nothing.
    const CString pane = dlg.m_statusBar.GetPaneText(0);
    // Stop is disabled at this point, so the status pane must stay as it was.
    ClickControl(dlg, IDC_BTN_STOP);
    EXPECT_EQ(dlg.m_statusBar.GetPaneText(0), pane);
    dlg.EnableDlgItem(IDC_BTN_STOP, true);
    // Once enabled, a click shows the waiting text and disables Stop, so a second click cannot
    // repeat it.
    ClickControl(dlg, IDC_BTN_STOP);
    EXPECT_EQ(dlg.m_statusBar.GetPaneText(0), Gbk("等待停止..."));
    EXPECT_FALSE(dlg.Surface().IsEnabled(IDC_BTN_STOP));
}

// ClickToState clicks only when the current state differs from the one asked for.
TEST(ClickControlHandlerTest, ClickToStateClicksOnlyWhenTheStateDiffers) {
    CCollectDlg dlg;
    dlg.SetDlgItemText(IDC_EDIT_OUTPUTPATH, "/out/a.csv");
    dlg.CheckDlgButton(IDC_RADIO_TXT, 1);
    ClickToState(dlg, IDC_RADIO_TXT, true);  // already set: no click, no extension update
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_OUTPUTPATH), "/out/a.csv");
    // A false request for a set radio button is a click that radio behaviour ignores, so the
    // button stays set.
    ClickToState(dlg, IDC_RADIO_TXT, false);  // a radio button is not cleared by its own click
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_RADIO_TXT), 1);
    ClickToState(dlg, IDC_RADIO_CSV, true);
    // Setting CSV clears TXT through its group, and the path keeps .csv because it already had it.
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_RADIO_TXT), 0);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT_OUTPUTPATH), "/out/a.csv");
    // Repeated requests for the same state must not click, or the box would flip back.
    for (bool ticked : {true, true, false, false, true}) {
        ClickToState(dlg, IDC_CHK_GOOGLEHK, ticked);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHK_GOOGLEHK), ticked ? 1 : 0);
    }
}

// RadioGroupOf gives every id of the clicked button's group in order; a check box or static
// control gives an empty list.
TEST(RadioGroupTest, GroupsRunFromAGroupStartToTheNext) {
    const std::vector<int> list = {IDC_RADIO_ONLYLIST, IDC_RADIO_NEXTLEVEL};
    const std::vector<int> format = {IDC_RADIO_TXT, IDC_RADIO_CSV};
    EXPECT_EQ(RadioGroupOf(IDC_RADIO_ONLYLIST), list);
    EXPECT_EQ(RadioGroupOf(IDC_RADIO_NEXTLEVEL), list);
    EXPECT_EQ(RadioGroupOf(IDC_RADIO_TXT), format);
    EXPECT_EQ(RadioGroupOf(IDC_RADIO_CSV), format);
    EXPECT_TRUE(RadioGroupOf(IDC_CHK_BAIDU).empty());
    EXPECT_TRUE(RadioGroupOf(IDC_STATIC).empty());
}

}  // namespace
