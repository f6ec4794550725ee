// The modal run of the main dialog in a Qt window: what CCollectApp runs.
#pragma once

class CCollectDlg;

namespace gui {

class QtModalHost;

// Builds the window for the dialog, shows it and returns once the window has been closed (the
// dialog's close handling has then run).
void RunCollectWindow(CCollectDlg& dlg, QtModalHost& host);

}  // namespace gui
