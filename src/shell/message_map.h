// What a click on a control of the dialog does, wherever it comes from: the window or a test. Clicks reach the dialog only through here, so a check box, a radio group and the
// handler behind a button behave the same for every front end.
#pragma once

#include <vector>

class CCollectDlg;

using ClickHandler = void (CCollectDlg::*)();

// The handler a click (BN_CLICKED) on the control runs, or nullptr when it has none. The
// double-click on the results list, the timer and the close request are bound by the window.
ClickHandler ClickHandlerOf(int controlId);

// The radio buttons of the control's group in template order, itself included; empty for a
// control that is no radio button. A group runs from a button that starts one up to the next.
std::vector<int> RadioGroupOf(int controlId);

// A click as the user makes it: nothing on a disabled or unknown control; an automatic check box
// toggles; an automatic radio button is set and the other buttons of its group cleared; then the
// control's handler runs. Raw states a click cannot make (both buttons of a group set, as a
// settings file may leave them) are set on the surface directly.
void ClickControl(CCollectDlg& dlg, int controlId);

// Clicks a check box whose state is not `checked`, or a radio button that is not set when
// `checked` asks for it: what a user who wants that state does. A radio button is cleared by a
// click on another of its group, so `checked` false leaves a radio button alone.
void ClickToState(CCollectDlg& dlg, int controlId, bool checked);
