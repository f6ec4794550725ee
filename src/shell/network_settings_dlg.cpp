// The dialog's network settings: what the 网络设置 dialog shows and changes, and Start taking a
// change into the run.
#include "shell/collect_dlg.h"

NetworkSettings CCollectDlg::CurrentNetworkSettings() const {
    if (m_networkChange) return *m_networkChange;
    NetworkSettings settings;
    settings.requestProfile = m_options.requestProfile;
    settings.proxy = CString(m_options.fetch.proxy);
    return settings;
}

bool CCollectDlg::ChangeNetworkSettings(const NetworkSettings& settings) {
    if (std::optional<CString> problem = NetworkSettingsProblem(settings)) {
        m_surface.ShowMessage(*problem);
        return false;
    }
    // Workers read the options without a lock while a run goes on: the change waits for Start.
    m_networkChange = settings;
    return true;
}

void CCollectDlg::ApplyNetworkChange() {
    if (!m_networkChange) return;
    m_options.requestProfile = m_networkChange->requestProfile;
    m_options.fetch.proxy = m_networkChange->proxy.str();
    m_networkChange.reset();
}
