#include "shell/site_settings.h"

#include "engine/host_pacing.h"
#include "run/setting_rules.h"
#include "shell/collect_dlg.h"
#include "shell/settings.h"

namespace {

constexpr int kValueBufferSize = 256;

}  // namespace

void PersistSiteSettings(CCollectDlg& dlg, bool save) {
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
