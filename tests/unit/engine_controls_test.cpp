// Which check box and settings keys belong to which engine, and the engines a Start takes from
// the ticked boxes.
#include "shell/engine_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/collect_dlg.h"
#include "shell/dialog_template.h"

namespace {

// Scans the collect dialog's template for the control with this id, giving nullptr when there is
// none so the test can assert on it.
const DialogControl* TemplateControl(int id) {
    for (const DialogControl& c : CollectDialogTemplate().controls)
        if (c.id == id) return &c;
    return nullptr;
}

// For each engine, its table entry must carry the expected check box id, keys and default. The
// dialog template must also hold that id as a check box with the expected caption.
TEST(EngineControlsTest, EveryEngineHasItsCheckBoxAndKeys) {
    const struct {
        int kind;
        int id;
        const char* caption;
        const char* checkKey;
        const char* hostKey;
    } expected[] = {
        {kEngineBaidu, IDC_CHK_BAIDU, "百度", "ChkSearchBaidu", "BaiduHost"},
        {kEngineGoogleHk, IDC_CHK_GOOGLEHK, "Google(HK)", "ChkSearchGoogleHK", "GoogleHost"},
        {kEngineBing, IDC_CHK_BING, "必应", "ChkSearchBing", "BingHost"},
        {kEngineSo360, IDC_CHK_SO360, "360搜索", "ChkSearch360", "So360Host"},
        {kEngineSogou, IDC_CHK_SOGOU, "搜狗", "ChkSearchSogou", "SogouHost"},
    };
    // The table must hold exactly the five engines below, so adding an engine without a row here
    // fails at this point.
    ASSERT_EQ(EngineControls().size(), std::size(expected));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.checkKey);
        const EngineControl* control = FindEngineControl(e.kind);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->checkBoxId, e.id);
        EXPECT_STREQ(control->checkKey, e.checkKey);
        EXPECT_STREQ(control->hostKey, e.hostKey);
        // Only Baidu starts ticked: its default is "1" and every other engine's is "0".
        EXPECT_STREQ(control->checkDefault, e.kind == kEngineBaidu ? "1" : "0");
        // Only Baidu and Google(HK) are flagged amongFirstRows.
        EXPECT_EQ(control->amongFirstRows, e.kind == kEngineBaidu || e.kind == kEngineGoogleHk);
        const DialogControl* box = TemplateControl(e.id);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->kind, ControlKind::CheckBox);
        EXPECT_STREQ(box->caption, e.caption);
    }
    // Neither kEngineNone nor a kind past kEngineCount has a control.
    EXPECT_EQ(FindEngineControl(kEngineNone), nullptr);
    EXPECT_EQ(FindEngineControl(kEngineCount + 1), nullptr);
}

struct TickCase {
    const char* name;
    std::vector<int> boxes;  // ticked, in any order
    std::vector<int> kinds;  // in kind order
};

class TickedEnginesTest : public ::testing::TestWithParam<TickCase> {};

// Every engine box is cleared first, so only the case's boxes are ticked whatever the dialog's
// starting state. The engines must then come back in kind order, not in ticking order.
TEST_P(TickedEnginesTest, AreListedInKindOrder) {
    CCollectDlg dlg;
    for (const EngineControl& control : EngineControls()) dlg.CheckDlgButton(control.checkBoxId, 0);
    for (int id : GetParam().boxes) dlg.CheckDlgButton(id, 1);
    EXPECT_EQ(dlg.TickedEngines(), GetParam().kinds);
}

// GoogleBeforeBaiduStillAfter ticks Google first, yet Baidu still leads the result; NewEnginesOnly
// likewise gives Bing before Sogou.
INSTANTIATE_TEST_SUITE_P(
    Cases, TickedEnginesTest,
    ::testing::Values(
        TickCase{"None", {}, {}}, TickCase{"BaiduOnly", {IDC_CHK_BAIDU}, {kEngineBaidu}},
        TickCase{"GoogleBeforeBaiduStillAfter",
                 {IDC_CHK_GOOGLEHK, IDC_CHK_BAIDU},
                 {kEngineBaidu, kEngineGoogleHk}},
        TickCase{"NewEnginesOnly", {IDC_CHK_SOGOU, IDC_CHK_BING}, {kEngineBing, kEngineSogou}},
        TickCase{"All",
                 {IDC_CHK_SOGOU, IDC_CHK_SO360, IDC_CHK_BING, IDC_CHK_GOOGLEHK, IDC_CHK_BAIDU},
                 {kEngineBaidu, kEngineGoogleHk, kEngineBing, kEngineSo360, kEngineSogou}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
