// The main dialog's layout as data: its controls in template order, which is also the tab order.
#pragma once

#include <cstdint>
#include <span>

enum class ControlKind { GroupBox, PushButton, CheckBox, RadioButton, StaticText, Edit, ListView };

// Extra traits of a control beyond its kind.
enum ControlFlags : uint32_t {
    kFlagNone = 0,
    kFlagDisabled = 1 << 0,     // disabled in the template
    kFlagGroup = 1 << 1,        // starts a radio group
    kFlagNoTabStop = 1 << 2,    // radio buttons are left out of the tab order
    kFlagDigitsOnly = 1 << 3,   // edit accepts digits only
    kFlagMultiLine = 1 << 4,    // edit: several lines, Enter breaks a line, vertical scroll bar
    kFlagAutoHScroll = 1 << 5,  // edit scrolls sideways instead of wrapping
    kFlagHidden = 1 << 6,       // lies below the dialog's bottom edge: never visible
    kFlagSmallButton = 1 << 7,  // push button as small as its caption, such as "..."
};

struct DialogControl {
    int id;  // IDC_..., or IDC_STATIC
    ControlKind kind;
    const char* caption;      // UTF-8 as written in the source; nullptr for none
    int x, y, width, height;  // dialog units
    uint32_t flags;
};

struct DialogTemplate {
    int width, height;     // dialog units
    const char* caption;   // the application title
    const char* fontFace;  // UTF-8
    int fontPointSize;
    std::span<const DialogControl> controls;
};

const DialogTemplate& CollectDialogTemplate();

// The window class and style bits a control of this kind carries.
const char* ClassNameOf(ControlKind kind);
uint32_t StyleOf(ControlKind kind);
