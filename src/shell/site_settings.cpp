#include "shell/site_settings.h"

#include "engine/host_pacing.h"
#include "run/setting_rules.h"
#include "shell/collect_dlg.h"
#include "shell/resource.h"
#include "shell/settings.h"

namespace {

constexpr int kValueBufferSize = 256;

void PersistInterval(CCollectDlg& dlg, bool save) {
    // A change the 网络设置 dialog made for the next Start is what is saved.
    if (save) {
        WriteSetting(dlg, "SiteIntervalMs",
                     FormatText("%d", dlg.CurrentNetworkSettings().siteIntervalMs));
        return;
    }
    const CString value = ReadSetting(dlg, "SiteIntervalMs",
                                      FormatText("%d", kDefaultSiteIntervalMs), kValueBufferSize);
    dlg.m_options.siteIntervalMs =
        SiteIntervalFromText(value.view()).value_or(kDefaultSiteIntervalMs);
}

void PersistUnique(CCollectDlg& dlg, bool save) {
    // Every version wrote ThreadCount first: without it the file is new.
    const bool older = !save && !ReadSetting(dlg, "ThreadCount", "", kValueBufferSize).IsEmpty();
    PersistControl(dlg, save, IDC_CHK_UNIQUE, "UniqueAddresses", older ? "0" : "1",
                   kValueBufferSize);
}

}  // namespace

void PersistSiteSettings(CCollectDlg& dlg, bool save) {
    PersistInterval(dlg, save);
    PersistUnique(dlg, save);
}
