// Which check box and which settings keys belong to which engine.
#pragma once

#include <span>

struct EngineControl {
    int kind;              // EngineKind
    int checkBoxId;        // IDC_CHK_...
    const char* checkKey;  // settings key of the check box
    const char* checkDefault;
    const char* hostKey;  // settings key of the engine's host
    // Its check box is one of the ten rows the settings file began with; the keys of the other
    // engines follow every key of these.
    bool amongFirstRows;
};

// Every engine's controls, in kind order.
std::span<const EngineControl> EngineControls();
// The controls of a kind, or nullptr for a value that names no engine.
const EngineControl* FindEngineControl(int kind);
