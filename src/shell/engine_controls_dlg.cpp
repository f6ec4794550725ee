// Which engines the check boxes choose, and their names.
#include "shell/collect_dlg.h"
#include "shell/engine_controls.h"
#include "text/code_page.h"

// Kinds come out in table order; only a box reporting exactly 1 counts as ticked.
std::vector<int> CCollectDlg::TickedEngines() const {
    std::vector<int> kinds;
    for (const EngineControl& control : EngineControls())
        if (IsDlgButtonChecked(control.checkBoxId) == 1) kinds.push_back(control.kind);
    return kinds;
}

CString CCollectDlg::EngineName(int kind) const {
    const EngineEntry* engine = FindEngine(kind);
    // A kind with no engine entry gets a fixed fallback name; either name is converted to code
    // page 936.
    return Gbk(engine ? engine->displayName : "未知搜索");
}
