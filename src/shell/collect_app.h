// The application object: it starts networking, makes the main dialog and runs it until it is
// closed. The window that shows the dialog is given from outside, so this file knows no widget
// toolkit and runs the same under a test.
#pragma once

#include <functional>

#include "platform/modal_host.h"
#include "run/run_texts.h"

class CCollectDlg;

class CCollectApp {
public:
    // Shows the dialog and returns when it has been closed.
    using ModalRun = std::function<void(CCollectDlg&)>;
    // Reports whether networking could be started.
    using NetworkStartup = std::function<bool()>;

    CCollectApp(ModalHost& host, ModalRun runModal, NetworkStartup startNetworking);

    // Returns false in every case: the program ends once the dialog has been closed, or at once
    // when networking cannot be started (after a message box saying so).
    bool InitInstance();

    // The dialog while it runs, null otherwise.
    CCollectDlg* m_pMainWnd = nullptr;

private:
    ModalHost& m_host;
    ModalRun m_runModal;
    NetworkStartup m_startNetworking;
};
