// The job sequence of a run: keyword, additional keyword, engine and page, as search URLs.
#include "shell/collect_dlg.h"

CString CCollectDlg::NextSearchUrl() { return CString(); }
