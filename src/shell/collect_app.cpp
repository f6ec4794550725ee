#include "shell/collect_app.h"

#include <curl/curl.h>

#include "shell/collect_dlg.h"
#include "text/code_page.h"

namespace {

// String 103 of the string table.
constexpr const char* kNetworkStartupFailed = "Windows 通信端口初始化失败。";

}  // namespace

bool StartNetworking() {
    return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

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
    m_pMainWnd = nullptr;
    return false;
}
