// The dialog without a window, as the tests and the benchmark drivers run it: a scripted modal host
// answers its file choosers and keeps its messages, an observer (when given) follows the surface
// from the start, and the dialog has been initialised as the window initialises it.
#pragma once

#include "platform/scripted_modal_host.h"
#include "shell/collect_dlg.h"

class HeadlessDialog {
public:
    // Without a settings file unless the options ask for one: nothing run without a window
    // changes the window's settings by accident.
    static CollectOptions WithoutSettingsFile();

    explicit HeadlessDialog(CollectOptions options = WithoutSettingsFile(),
                            SurfaceObserver* observer = nullptr);
    ~HeadlessDialog();
    HeadlessDialog(const HeadlessDialog&) = delete;
    HeadlessDialog& operator=(const HeadlessDialog&) = delete;

    ScriptedModalHost host;
    CCollectDlg dlg;
};
