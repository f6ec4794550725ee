// Saving and restoring the position reached in the keyword list.
#include "shell/collect_dlg.h"

CString CCollectDlg::ChooseProgressFile(bool /*save*/) { return CString(); }

void CCollectDlg::OnSaveProgress() {}

void CCollectDlg::OnLoadProgress() {}
