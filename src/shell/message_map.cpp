/*
 * Turns a control ID into what a click on it does: the table below names the handler, and the
 * dialog template supplies the control's kind and radio group. ClickControl first changes a check
 * box's or radio group's state and only then runs the handler, so a handler reads the state the
 * click produced; ClickToState builds on it.
 */
#include "shell/message_map.h"

#include "shell/collect_dlg.h"
#include "shell/dialog_template.h"

namespace {

struct ClickEntry {
    int id;
    ClickHandler handler;
};

// In the order of the dialog's message map.
constexpr ClickEntry kClickMap[] = {
    {IDC_BTN_START, &CCollectDlg::OnStart},
    {IDC_BTN_STOP, &CCollectDlg::OnStop},
    {IDC_BTN_IMPORT, &CCollectDlg::OnImportKeywords},
    {IDC_CHK_SAVETOFILE, &CCollectDlg::OnSaveToFileClicked},
    {IDC_BTN_SAVEPROGRESS, &CCollectDlg::OnSaveProgress},
    {IDC_BTN_LOADPROGRESS, &CCollectDlg::OnLoadProgress},
    {IDC_RADIO_TXT, &CCollectDlg::UpdateOutputExtension},
    {IDC_RADIO_CSV, &CCollectDlg::UpdateOutputExtension},
    {IDC_BTN_BROWSEOUTPUT, &CCollectDlg::OnBrowseOutputPath},
};

// Many rows share IDC_STATIC, so that ID is never matched and such controls cannot be clicked.
const DialogControl* FindControl(int controlId) {
    for (const DialogControl& c : CollectDialogTemplate().controls)
        if (c.id == controlId && c.id != IDC_STATIC) return &c;
    return nullptr;
}

}  // namespace

ClickHandler ClickHandlerOf(int controlId) {
    for (const ClickEntry& entry : kClickMap)
        if (entry.id == controlId) return entry.handler;
    return nullptr;
}

std::vector<int> RadioGroupOf(int controlId) {
    std::vector<int> group;
    bool found = false;
    // For IDC_RADIO_CSV: the collection group's flag clears the list, its three buttons are added
    // without a match, the IDC_RADIO_TXT flag clears them again, then TXT and CSV are added and
    // CSV matches; the walk reaches the table's end with {TXT, CSV}.
    for (const DialogControl& c : CollectDialogTemplate().controls) {
        if (c.flags & kFlagGroup) {
            if (found) break;
            group.clear();
        }
        if (c.kind != ControlKind::RadioButton) continue;
        group.push_back(c.id);
        found = found || c.id == controlId;
    }
    return found ? group : std::vector<int>();
}

void ClickControl(CCollectDlg& dlg, int controlId) {
    const DialogControl* control = FindControl(controlId);
    if (!control || !dlg.Surface().IsEnabled(controlId)) return;
    if (control->kind == ControlKind::CheckBox) {
        dlg.CheckDlgButton(controlId, dlg.IsDlgButtonChecked(controlId) ? 0 : 1);
    } else if (control->kind == ControlKind::RadioButton) {
        for (int other : RadioGroupOf(controlId))
            if (other != controlId) dlg.CheckDlgButton(other, 0);
        dlg.CheckDlgButton(controlId, 1);
    }
    if (ClickHandler handler = ClickHandlerOf(controlId)) (dlg.*handler)();
}

void ClickToState(CCollectDlg& dlg, int controlId, bool checked) {
    const DialogControl* control = FindControl(controlId);
    if (!control || (dlg.IsDlgButtonChecked(controlId) != 0) == checked) return;
    if (control->kind == ControlKind::CheckBox || checked) ClickControl(dlg, controlId);
}
