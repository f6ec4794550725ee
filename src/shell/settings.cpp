#include "shell/settings.h"

#include "shell/collect_dlg.h"

bool PersistControl(CCollectDlg& /*dlg*/, bool /*save*/, int /*controlId*/, const CString& /*key*/,
                    const CString& /*defaultValue*/, int /*bufferSize*/) {
    return false;
}

void PersistSettings(CCollectDlg& /*dlg*/, bool /*save*/) {}
