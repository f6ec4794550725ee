// Builds the main dialog's widgets from its template: one widget per control, in template order
// (which is the tab order), placed by converting dialog units with the dialog font.
#pragma once

#include <QSize>
#include <QWidget>
#include <map>
#include <vector>

#include "gui/dialog_units.h"
#include "shell/dialog_template.h"

namespace gui {

struct BuiltControl {
    const DialogControl* control;
    QWidget* widget;
};

struct BuiltDialog {
    std::vector<BuiltControl> controls;  // every control, in template order
    std::map<int, QWidget*> byId;        // the controls that have an identifier
    DialogBaseUnits units;
    QSize clientSize;  // the template's size in pixels
};

// The widgets are made children of `window`, whose font must already be the dialog font.
BuiltDialog BuildDialog(QWidget& window, const DialogTemplate& dialogTemplate);

}  // namespace gui
