#include "gui/message_map.h"

#include "shell/collect_dlg.h"

namespace gui {
namespace {

struct ClickEntry {
    int id;
    ClickHandler handler;
};

// In the order of the dialog's message map. The double-click on the results list, the timer and
// the close request are bound by the window itself.
constexpr ClickEntry kClickMap[] = {
    {IDC_BTN_START, &CCollectDlg::OnStart},
    {IDC_BTN_STOP, &CCollectDlg::OnStop},
    {IDC_BTN_IMPORT, &CCollectDlg::OnImportKeywords},
    {IDC_CHK_SAVETOFILE, &CCollectDlg::OnSaveToFileClicked},
    {IDC_BTN_SAVEPROGRESS, &CCollectDlg::OnSaveProgress},
    {IDC_BTN_LOADPROGRESS, &CCollectDlg::OnLoadProgress},
    {IDC_RADIO_TXT, &CCollectDlg::UpdateOutputExtension},
    {IDC_RADIO_CSV, &CCollectDlg::UpdateOutputExtension},
};

}  // namespace

ClickHandler ClickHandlerOf(int controlId) {
    for (const ClickEntry& entry : kClickMap)
        if (entry.id == controlId) return entry.handler;
    return nullptr;
}

}  // namespace gui
