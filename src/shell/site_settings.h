// The settings of the crawl of each result's site, kept in the settings file after the window's
// folders, since they came later.
#pragma once

class CCollectDlg;

// Loads or saves the keys RadioGetSite, SitePages, SiteIntervalMs and UniqueAddresses, in that
// order. A stored value that breaks its rule is read as the default. RadioGetSite "1" checks the
// third mode's radio button and clears the other two; a file without it keeps the mode its
// RadioGetOnlyList and RadioGetNextLevel gave. UniqueAddresses is "1" in a new settings file, but
// a file of an older version, which kept every find, goes on doing so until the box is ticked.
void PersistSiteSettings(CCollectDlg& dlg, bool save);
