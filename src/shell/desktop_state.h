// What the window remembers between starts beyond the states of the dialog's controls: where it
// stood on the screen, the widths the user gave the results list's columns, and the folder each
// kind of file was last chosen in. Kept as the settings file's texts; the window reads and checks
// the first two itself, since only it knows the screen and the list.
#pragma once

#include "text/cstring.h"

struct DesktopState {
    CString windowGeometry;    // "x,y,w,h" of the window's client area, logical pixels
    CString listColumnWidths;  // widths of the columns before the last, in pixels, comma-separated
    // Folders in code page 936; empty until a file of that kind has been chosen.
    CString keywordFolder;
    CString progressFolder;
    CString outputFolder;
};
