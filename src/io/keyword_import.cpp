// Importing the keyword file.
#include "shell/collect_dlg.h"

CString CCollectDlg::ChooseKeywordFile() { return CString(); }

void CCollectDlg::OnImportKeywords() {}
