/*
 * Starts networking through the injected callback and, on success, runs the main dialog modally on
 * the given host. A missing or failing callback shows a message instead.
 */
#include "shell/collect_app.h"

#include "shell/collect_dlg.h"
#include "text/code_page.h"

CCollectApp::CCollectApp(ModalHost& host, ModalRun runModal, NetworkStartup startNetworking)
    : m_host(host),
      m_runModal(std::move(runModal)),
      m_startNetworking(std::move(startNetworking)) {}

bool CCollectApp::InitInstance() {
    if (!m_startNetworking || !m_startNetworking()) {
        m_host.ShowMessage(Gbk(kNetworkStartupFailed));
        return false;
    }
    CCollectDlg dlg;
    dlg.Surface().SetModalHost(&m_host);
    m_pMainWnd = &dlg;
    if (m_runModal) m_runModal(dlg);
    // Cleared before the dialog on the stack goes away.
    m_pMainWnd = nullptr;
    return false;
}
