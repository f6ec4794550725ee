#include "shell/headless_dialog.h"

CollectOptions HeadlessDialog::WithoutSettingsFile() {
    CollectOptions options;
    options.useSettingsFile = false;
    return options;
}

HeadlessDialog::HeadlessDialog(CollectOptions options, SurfaceObserver* observer)
    : dlg(std::move(options)) {
    dlg.Surface().SetModalHost(&host);
    dlg.Surface().SetObserver(observer);
    dlg.OnInitDialog();
}

HeadlessDialog::~HeadlessDialog() {
    // The observer may end before the dialog's last notice otherwise.
    dlg.Surface().SetObserver(nullptr);
}
