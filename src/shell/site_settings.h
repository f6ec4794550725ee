// The settings of the crawl of each result's site, kept in the settings file after the window's
// folders, since they came later.
#pragma once

class CCollectDlg;

// Loads or saves the key SiteIntervalMs. A stored value that breaks its rule is read as the
// default.
void PersistSiteSettings(CCollectDlg& dlg, bool save);
