// Texts between the core (code page 936) and Qt (UTF-16).
#pragma once

#include <QString>

#include "text/cstring.h"

namespace gui {

// The longest text, in bytes of code page 936, that a status pane or a list cell shows: a URL or
// a title from a hostile page may be megabytes long, and laying that out would stall the window.
inline constexpr size_t kShownTextLimit = 1024;

QString ToQt(const CString& text);
CString FromQt(const QString& text);
// The same, telling whether code page 936 held every character (the others became "?").
CString FromQt(const QString& text, bool* exact);

// What a one-line display (a status pane, a list cell) shows of a text: at most kShownTextLimit
// bytes, cut at a character boundary, with every control character made a space so that a line
// break from a page never makes a second line.
QString ShownText(const CString& text);
// The whole text on one line: every control character made a space, nothing cut. For what the
// user copies, where a TAB or a line break would split a row.
QString OneLineText(const CString& text);

// A tooltip that shows `text` as it is: a tooltip would render a text that looks like markup, and
// these texts come from pages and file names. Empty for an empty text.
QString PlainToolTip(const QString& text);

// The multi-line edit keeps CR LF line breaks in the core and LF in Qt.
QString EditTextToQt(const CString& text);
CString EditTextFromQt(const QString& text);

}  // namespace gui
