// The dialog's options as tests give them.
#pragma once

#include <string>

#include "shell/collect_options.h"

// Setting.ini is neither read nor written.
inline CollectOptions WithoutSettingsFile() {
    CollectOptions options;
    options.useSettingsFile = false;
    return options;
}

// Setting.ini at `fsPath` in place of the one beside the test program.
inline CollectOptions WithSettingsFile(const std::string& fsPath) {
    CollectOptions options;
    options.settingsFile = fsPath;
    return options;
}
