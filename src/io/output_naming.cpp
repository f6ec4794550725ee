// The output file's name: its extension follows the chosen format.
#include "shell/collect_dlg.h"

void CCollectDlg::UpdateOutputExtension() {}

bool CCollectDlg::PrepareRunOutput() { return true; }
