// The four panes of the status bar: run state and messages, workers, current job, current URL.
#include "shell/collect_dlg.h"
#include "text/code_page.h"

void CCollectDlg::CreateStatusBar() {
    // The window adds the 20-pixel bar and its pane widths; the panes' texts live in the surface.
    SetStatusText(0, Gbk("未开始"));
}

void CCollectDlg::SetStatusText(int pane, CString text) {
    // The surface never waits for the user-interface thread, so holding the status lock across
    // the update cannot stall a worker that holds the thread or cursor lock.
    m_csStatus.Lock();
    m_statusBar.SetPaneText(pane, text);
    m_csStatus.Unlock();
}
