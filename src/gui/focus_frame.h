// A frame in the highlight colour around a widget while it has the focus, for the widgets whose
// style shows no focus of its own (the multi-line edit).
#pragma once

class QWidget;

namespace gui {

// Adds the frame to `widget`; it lives and dies with it.
void ShowFocusFrame(QWidget& widget);

}  // namespace gui
