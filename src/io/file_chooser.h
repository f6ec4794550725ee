// The file choosers of the dialog, returning code-page-936 paths.
#pragma once

#include "platform/control_surface.h"
#include "text/cstring.h"

// Shows a file chooser and returns the chosen path in code page 936; the empty text when the user
// cancelled, or, after a message box naming it, when code page 936 cannot hold the path (it is
// never opened under a garbled name). A save chooser's name without an extension gets the
// request's default extension.
CString ChoosePath936(const ControlSurface& surface, const FileChooserRequest& request);

// The message that refuses a path code page 936 cannot hold, shown with the path as it reads in
// code page 936 (each character it lacks as "?").
CString UnusablePathMessage(const CString& shownPath);
