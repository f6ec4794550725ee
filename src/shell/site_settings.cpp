/*
 * Moves the per-site crawl options between the dialog and the settings file, one helper per key,
 * using WriteSetting, ReadSetting and PersistControl. PersistSiteSettings calls the helpers in a
 * fixed order: mode, pages, interval, then unique addresses. On load, each number goes through its
 * text rule and falls back to its default constant.
 */
#include "shell/site_settings.h"

#include "engine/host_pacing.h"
#include "engine/site_crawl.h"
#include "run/setting_rules.h"
#include "shell/collect_dlg.h"
#include "shell/resource.h"
#include "shell/settings.h"

namespace {

constexpr int kValueBufferSize = 256;

void PersistSiteMode(CCollectDlg& dlg, bool save) {
    if (save) {
        WriteSetting(dlg, "RadioGetSite", dlg.IsDlgButtonChecked(IDC_RADIO_SITE) != 0 ? "1" : "0");
        return;
    }
    // Any value other than "1", including the "0" read for a missing key, only clears the site
    // button. Whichever of the other two modes was already checked stays checked.
    if (ReadSetting(dlg, "RadioGetSite", "0", kValueBufferSize) != "1") {
        dlg.CheckDlgButton(IDC_RADIO_SITE, 0);
        return;
    }
    // The other two modes are cleared before the site button is checked, so the site mode is the
    // only one of the three left checked.
    dlg.CheckDlgButton(IDC_RADIO_ONLYLIST, 0);
    dlg.CheckDlgButton(IDC_RADIO_NEXTLEVEL, 0);
    dlg.CheckDlgButton(IDC_RADIO_SITE, 1);
}

void PersistSitePages(CCollectDlg& dlg, bool save) {
    if (save) {
        WriteSetting(dlg, "SitePages", FormatText("%d", dlg.CurrentNetworkSettings().sitePages));
        return;
    }
    const CString value =
        ReadSetting(dlg, "SitePages", FormatText("%d", kDefaultSitePages), kValueBufferSize);
    // A missing key gives the default text, and a value that SitePagesFromText rejects gives
    // kDefaultSitePages.
    dlg.m_options.sitePages = SitePagesFromText(value.view()).value_or(kDefaultSitePages);
}

void PersistInterval(CCollectDlg& dlg, bool save) {
    // A change the 网络设置 dialog made for the next Start is what is saved.
    if (save) {
        WriteSetting(dlg, "SiteIntervalMs",
                     FormatText("%d", dlg.CurrentNetworkSettings().siteIntervalMs));
        return;
    }
    const CString value = ReadSetting(dlg, "SiteIntervalMs",
                                      FormatText("%d", kDefaultSiteIntervalMs), kValueBufferSize);
    // On load the value goes into m_options, while on save it is taken from
    // CurrentNetworkSettings.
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
    PersistSiteMode(dlg, save);
    PersistSitePages(dlg, save);
    PersistInterval(dlg, save);
    PersistUnique(dlg, save);
}
