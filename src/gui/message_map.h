// Which handler of the dialog a click on a control runs.
#pragma once

class CCollectDlg;

namespace gui {

using ClickHandler = void (CCollectDlg::*)();

// The handler of a click (BN_CLICKED) on the control, or nullptr when the control has none.
ClickHandler ClickHandlerOf(int controlId);

}  // namespace gui
