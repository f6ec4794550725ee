// Which engines the check boxes choose.
#include "shell/collect_dlg.h"
#include "shell/engine_controls.h"

std::vector<int> CCollectDlg::TickedEngines() const {
    std::vector<int> kinds;
    for (const EngineControl& control : EngineControls())
        if (IsDlgButtonChecked(control.checkBoxId) == 1) kinds.push_back(control.kind);
    return kinds;
}
