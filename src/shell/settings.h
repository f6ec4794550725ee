// The options of the dialog that survive a restart, in Setting.ini.
#pragma once

#include <string>

#include "run/setting_rules.h"
#include "text/cstring.h"

class CCollectDlg;

// Moves the state of one control to (save) or from (load) one key of the settings file. True
// when the control exists and is of a kind that is stored.
bool PersistControl(CCollectDlg& dlg, bool save, int controlId, const CString& key,
                    const CString& defaultValue, int bufferSize);

// Loads or saves every stored option, in a fixed order: the ten controls, the hosts of the first
// two engines, the check boxes and the hosts of the other engines, the request profile, the
// request settings (request_settings.h), the proxy, then what the window keeps beyond its controls
// (DesktopState).
void PersistSettings(CCollectDlg& dlg, bool save);

// One key of the dialog's settings file, written or read (at most `bufferSize` - 1 bytes, the
// default when it is missing).
bool WriteSetting(const CCollectDlg& dlg, const CString& key, const CString& value);
CString ReadSetting(const CCollectDlg& dlg, const CString& key, const CString& defaultValue,
                    int bufferSize);

// The settings file of this dialog in the file system's encoding: the dialog's own choice when it
// has one, else the default location for the running executable, worked out anew on every call.
std::string SettingsFilePath(const CCollectDlg& dlg);

// "Setting.ini" in `exeDir` when files can be created there; otherwise in
// `xdgConfigHome`/velmora/ when that is an absolute path, else in `home`.config/velmora/.
// Folders end with "/".
std::string DefaultSettingsFile(const std::string& exeDir, const char* xdgConfigHome,
                                const std::string& home);
