/*
 * Describes the main dialog as constant data and answers which window class and style bit each
 * kind of control is created with. The control table is read in order by whoever builds the window
 * and by the click helpers, so a row's position sets the tab order and, for radio buttons, the
 * group they join. ClassNameOf and StyleOf are meant to be used together on one control: three
 * kinds get a class of their own, and every other kind is a button whose style StyleOf picks.
 */
#include "shell/dialog_template.h"

#include "platform/control_surface.h"
#include "shell/app_title.h"
#include "shell/resource.h"

namespace {

using K = ControlKind;

// Rows sharing IDC_STATIC are labels and frames that no code looks up by ID. A radio group starts
// at a row flagged kFlagGroup and takes every radio button after it up to the next such row,
// whatever lies between: here the three collection choices form one group and the two file types
// another, so inserting a radio button between them, or moving one of them, changes the group it
// belongs to.
constexpr DialogControl kControls[] = {
    {IDC_STATIC, K::GroupBox, "搜索引擎", 97, 2, 109, 35, kFlagNone},
    {IDC_BTN_START, K::PushButton, "开始(&B)", 296, 92, 52, 19, kFlagNone},
    {IDC_BTN_STOP, K::PushButton, "停止(&S)", 296, 116, 52, 19, kFlagDisabled},
    {IDC_CHK_BAIDU, K::CheckBox, "百度", 102, 11, 32, 10, kFlagNone},
    {IDC_CHK_GOOGLEHK, K::CheckBox, "Google(HK)", 140, 11, 56, 10, kFlagNone},
    {IDC_CHK_BING, K::CheckBox, "必应", 101, 23, 28, 10, kFlagNone},
    {IDC_CHK_SO360, K::CheckBox, "360搜索", 131, 23, 40, 10, kFlagNone},
    {IDC_CHK_SOGOU, K::CheckBox, "搜狗", 173, 23, 28, 10, kFlagNone},
    {IDC_STATIC, K::GroupBox, nullptr, 3, 1, 91, 49, kFlagNone},
    {IDC_STATIC, K::StaticText, "关键字总数:", 7, 11, 45, 8, kFlagNone},
    {IDC_STATIC, K::StaticText, "已搜索数量:", 7, 23, 45, 8, kFlagNone},
    {IDC_STATIC, K::StaticText, "未搜索数量:", 7, 35, 45, 8, kFlagNone},
    {IDC_STATIC_TOTAL, K::StaticText, "-", 55, 11, 33, 8, kFlagNone},
    {IDC_STATIC_SEARCHED, K::StaticText, "-", 55, 23, 33, 8, kFlagNone},
    {IDC_STATIC_REMAINING, K::StaticText, "-", 55, 35, 33, 8, kFlagNone},
    {IDC_STATIC, K::GroupBox, "结果", 3, 113, 203, 53, kFlagNone},
    {IDC_CHK_SAVETOFILE, K::CheckBox, "结果自动保存到文件", 7, 123, 93, 9, kFlagNone},
    {IDC_CHK_UNIQUE, K::CheckBox, "每个地址只记一次", 112, 123, 86, 9, kFlagNone},
    {IDC_EDIT_OUTPUTPATH, K::Edit, nullptr, 8, 135, 178, 13, kFlagAutoHScroll},
    {IDC_BTN_BROWSEOUTPUT, K::PushButton, "...", 188, 135, 14, 13, kFlagSmallButton},
    {IDC_STATIC, K::GroupBox, nullptr, 97, 37, 109, 28, kFlagNone},
    {IDC_BTN_IMPORT, K::PushButton, "导入关键字", 108, 45, 85, 16, kFlagNone},
    {IDC_STATIC, K::GroupBox, "线程数", 290, 55, 65, 28, kFlagNone},
    {IDC_EDIT_THREADCOUNT, K::Edit, nullptr, 295, 65, 55, 14, kFlagDigitsOnly | kFlagAutoHScroll},
    {IDC_STATIC, K::GroupBox, "附加关键字", 209, 1, 78, 141, kFlagNone},
    {IDC_EDIT_ADDITIONWORD, K::Edit, nullptr, 212, 11, 72, 128, kFlagMultiLine | kFlagAutoHScroll},
    {IDC_STATIC, K::GroupBox, nullptr, 290, 83, 65, 59, kFlagNone},
    {IDC_STATIC, K::GroupBox, "采集选项", 97, 68, 109, 46, kFlagNone},
    {IDC_RADIO_ONLYLIST, K::RadioButton, "只从搜索引擎页面采集", 101, 77, 104, 10,
     kFlagGroup | kFlagNoTabStop},
    {IDC_RADIO_NEXTLEVEL, K::RadioButton, "采集搜索结果及其下层", 101, 89, 104, 10, kFlagNoTabStop},
    {IDC_RADIO_SITE, K::RadioButton, "采集搜索结果及其网站联系页", 101, 101, 104, 10, kFlagNoTabStop},
    {IDC_STATIC, K::GroupBox, nullptr, 3, 50, 91, 37, kFlagNone},
    {IDC_STATIC, K::StaticText, "已运行时间:", 7, 60, 45, 8, kFlagNone},
    {IDC_STATIC, K::StaticText, "获取邮箱数:", 7, 73, 45, 8, kFlagNone},
    {IDC_STATIC_ELAPSED, K::StaticText, "-", 55, 60, 33, 8, kFlagNone},
    {IDC_STATIC_MAILCOUNT, K::StaticText, "-", 55, 73, 33, 8, kFlagNone},
    {IDC_STATIC, K::GroupBox, "结果预览", 3, 168, 352, 157, kFlagNone},
    {IDC_LIST_RESULT, K::ListView, nullptr, 7, 178, 344, 143, kFlagNone},
    {IDC_STATIC, K::GroupBox, nullptr, 290, 1, 65, 52, kFlagNone},
    {IDC_STATIC, K::GroupBox, "搜索页数", 311, 345, 47, 27, kFlagHidden},
    {IDC_EDIT_MAXPAGE, K::Edit, nullptr, 314, 355, 41, 14, kFlagHidden | kFlagAutoHScroll},
    {IDC_BTN_SAVEPROGRESS, K::PushButton, "保存进度", 296, 9, 52, 17, kFlagNone},
    {IDC_BTN_LOADPROGRESS, K::PushButton, "恢复进度", 296, 30, 52, 17, kFlagNone},
    {IDC_RADIO_TXT, K::RadioButton, "保存为文本文件", 7, 151, 68, 10, kFlagGroup | kFlagNoTabStop},
    {IDC_RADIO_CSV, K::RadioButton, "保存Excel文件(含网页信息)", 82, 151, 112, 10, kFlagNoTabStop},
    {IDC_BTN_NETSETTINGS, K::PushButton, "网络设置(&N)", 296, 143, 52, 12, kFlagNone},
};

// 357 by 327 dialog units: the page-count frame and its edit, placed at y 345 and 355, start below
// the bottom edge of 327, which is why the table flags them hidden; the caption is the application
// title and the font 9-point 宋体.
constexpr DialogTemplate kTemplate = {357, 327, kAppTitle, "宋体", 9, kControls};

}  // namespace

const DialogTemplate& CollectDialogTemplate() {
    return kTemplate;
}

const char* ClassNameOf(ControlKind kind) {
    switch (kind) {
        case K::Edit:
            return kClassEdit;
        case K::StaticText:
            return kClassStatic;
        case K::ListView:
            return kClassListView;
        default:
            return kClassButton;
    }
}

// Only the three button kinds with a look of their own get a style here; push buttons and the
// kinds that are not buttons at all receive BS_PUSHBUTTON.
uint32_t StyleOf(ControlKind kind) {
    switch (kind) {
        case K::CheckBox:
            return BS_AUTOCHECKBOX;
        case K::RadioButton:
            return BS_AUTORADIOBUTTON;
        case K::GroupBox:
            return BS_GROUPBOX;
        default:
            return BS_PUSHBUTTON;
    }
}
