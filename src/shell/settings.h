// The options of the dialog that survive a restart, in Setting.ini.
#pragma once

#include "text/cstring.h"

class CCollectDlg;

// Moves the state of one control to (save) or from (load) one key of the settings file. True
// when the control exists and is of a kind that is stored.
bool PersistControl(CCollectDlg& dlg, bool save, int controlId, const CString& key,
                    const CString& defaultValue, int bufferSize);

// Loads or saves every stored option, in a fixed order.
void PersistSettings(CCollectDlg& dlg, bool save);
