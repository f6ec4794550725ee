// The dialog's network settings: what the 网络设置 dialog shows and changes, and Start taking a
// change into the run.
#include "run/setting_rules.h"
#include "shell/collect_dlg.h"

// A stored value out of bounds (or no number) is read as the default.
int CCollectDlg::PagesPerKeyword() const {
    return PagesPerKeywordFromText(GetDlgItemText(IDC_EDIT_MAXPAGE).Trim().view())
        .value_or(kDefaultPagesPerKeyword);
}

NetworkSettings CCollectDlg::CurrentNetworkSettings() const {
    if (m_networkChange) return *m_networkChange;
    NetworkSettings settings;
    settings.requestProfile = m_options.requestProfile;
    settings.userAgent = m_options.fetch.userAgent;
    settings.searchIntervalMs = m_options.searchIntervalMs;
    settings.caFile = m_options.fetch.caFile;
    settings.logFile = m_options.logFile;
    settings.bodyBudgetMiB = m_options.bodyBudgetMiB;
    settings.proxy = CString(m_options.fetch.proxy);
    settings.pagesPerKeyword = PagesPerKeyword();
    return settings;
}

bool CCollectDlg::ChangeNetworkSettings(const NetworkSettings& settings) {
    if (std::optional<CString> problem = NetworkSettingsProblem(settings)) {
        m_surface.ShowMessage(*problem);
        return false;
    }
    // A run goes on with the options it started with: the change waits for the next Start.
    m_networkChange = settings;
    return true;
}

void CCollectDlg::ApplyNetworkChange() {
    if (!m_networkChange) return;
    const NetworkSettings& change = *m_networkChange;
    m_options.requestProfile = change.requestProfile;
    m_options.fetch.userAgent = change.userAgent;
    m_options.searchIntervalMs = change.searchIntervalMs;
    m_options.fetch.caFile = change.caFile;
    m_options.logFile = change.logFile;
    m_options.bodyBudgetMiB = change.bodyBudgetMiB;
    m_options.fetch.proxy = change.proxy.str();
    // The hidden field holds the value, so that it is stored under its key where it always was.
    SetDlgItemText(IDC_EDIT_MAXPAGE, FormatText("%d", change.pagesPerKeyword));
    m_networkChange.reset();
}
