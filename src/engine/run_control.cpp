// Start, Stop and the worker threads of a run.
#include "shell/collect_dlg.h"

void CCollectDlg::OnStart() {}

void CCollectDlg::OnStop() {}

unsigned CCollectDlg::WorkerMain(CCollectDlg* /*dlg*/) { return 0; }

bool CCollectDlg::ShutdownWorkers(std::chrono::milliseconds /*bound*/) { return true; }
