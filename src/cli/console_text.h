// Texts of the core made fit for a console: UTF-8, one line, nothing a terminal would obey.
#pragma once

#include <string>
#include <string_view>

#include "run/run_events.h"

// A UTF-8 text as one field of a line: TAB, CR and LF become a space, every other control
// character (ESC and the C1 controls among them) is dropped and a malformed sequence becomes "?",
// so a page can neither break the line format nor send escape sequences to a terminal.
std::string ConsoleField(std::string_view utf8);

// A message for a person (standard error): every control character and every byte that is not
// well-formed UTF-8 is shown as an escape ("\n", "\x1b"), so a value from a file, a page or the
// command line can neither break the line nor drive the terminal, and still reads as it was.
std::string EscapeControls(std::string_view utf8);

// One find as printed: ID, address, title and source page, TAB-separated, ended by LF.
std::string FindLine(const Find& find);

// Columns a UTF-8 text takes on a terminal (East Asian wide characters take two).
int DisplayWidth(std::string_view utf8);

// The longest start of a UTF-8 text that fits in `columns`, cut between characters.
std::string FitToColumns(std::string_view utf8, int columns);
