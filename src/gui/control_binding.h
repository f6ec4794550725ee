// Binds the dialog's widgets to the control surface, both ways: what the user does in a widget is
// written into the surface before the control's handler runs, and a change the dialog logic makes
// in the surface is shown in the widget. No rule of the dialog lives here.
#pragma once

#include <QObject>
#include <map>

#include "gui/dialog_builder.h"
#include "text/cstring.h"

class CCollectDlg;

namespace gui {

class ControlBinding : public QObject {
    Q_OBJECT

public:
    ControlBinding(CCollectDlg& dlg, const BuiltDialog& built, QObject* parent = nullptr);

    // Shows the surface's state of one control (text, check state, enabled) in its widget.
    void Apply(int id);
    void ApplyAll();

private:
    void Bind(int id, ControlKind kind, QWidget* widget);
    void PushText(int id, const CString& text, bool exact = true);
    void UpdateRadioTabStop(int id);
    void MoveInRadioGroup(int id, int step);

    CCollectDlg& m_dlg;
    std::map<int, QWidget*> m_widgets;
    std::map<int, ControlKind> m_kinds;
    int m_pushing = 0;        // the control whose widget is writing into the surface just now
    bool m_applying = false;  // a widget is being changed from the surface
};

}  // namespace gui
