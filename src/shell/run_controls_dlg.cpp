// The controls a run takes at Start: while it runs they would change nothing (ticking an engine
// mid-run searched no more engines), so they are disabled until its end.
#include "shell/collect_dlg.h"

namespace {

constexpr int kFixedByStart[] = {IDC_CHK_BAIDU,         IDC_CHK_GOOGLEHK,    IDC_CHK_BING,
                                 IDC_CHK_SO360,         IDC_CHK_SOGOU,       IDC_RADIO_ONLYLIST,
                                 IDC_RADIO_NEXTLEVEL,   IDC_RADIO_SITE,      IDC_CHK_SAVETOFILE,
                                 IDC_CHK_UNIQUE,        IDC_EDIT_OUTPUTPATH, IDC_BTN_BROWSEOUTPUT,
                                 IDC_RADIO_TXT,         IDC_RADIO_CSV,       IDC_EDIT_ADDITIONWORD,
                                 IDC_EDIT_THREADCOUNT};

}  // namespace

void CCollectDlg::ShowRunStarted() {
    for (int id : kFixedByStart) EnableDlgItem(id, false);
    // The count is the run's: a run that finds nothing shows 0, not the last run's count.
    SetDlgItemInt(IDC_STATIC_MAILCOUNT, 0);
}

void CCollectDlg::ShowRunEnded() {
    for (int id : kFixedByStart) EnableDlgItem(id, true);
    // The output's controls follow their check box, as when it is clicked.
    OnSaveToFileClicked();
}
