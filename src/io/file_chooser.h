// The file choosers of the dialog, returning code-page-936 paths.
#pragma once

#include <string>

#include "platform/control_surface.h"
#include "text/cstring.h"

// Shows a file chooser and returns the chosen path in code page 936; the empty text when the user
// cancelled, or, after a message box naming it, when code page 936 cannot hold the path (it is
// never opened under a garbled name). A save chooser's name without an extension gets the
// request's default extension.
CString ChoosePath936(const ControlSurface& surface, const FileChooserRequest& request);

// ChoosePath936, opened in `folder` (code page 936; empty: the platform's choice), which then
// becomes the folder of the chosen file. A cancelled chooser leaves it as it was.
CString ChoosePathIn(const ControlSurface& surface, FileChooserRequest request, CString& folder);

// The folder part of a code-page-936 path: everything before its last "/" ("/" for a file at the
// root); empty for a bare name.
CString FolderOf(const CString& path);

// The file-name part of a code-page-936 path: everything after its last "/".
CString FileNameOf(const CString& path);

// A path in the file system's encoding as the dialog's handlers take it, in code page 936; the
// empty text, after the same message box as above, when code page 936 cannot hold it. For front
// ends that are given paths rather than asking for them.
CString GivenPath936(const ControlSurface& surface, const std::string& fsPath);

// The message that refuses a path code page 936 cannot hold, shown with the path as it reads in
// code page 936 (each character it lacks as "?").
CString UnusablePathMessage(const CString& shownPath);
