// The console's standard streams and what the terminal behind them can show.
#pragma once

inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Whether the stream goes to a terminal (rather than a file or a pipe).
bool IsTerminal(int fd);

// The terminal's width in columns; 80 when it cannot be told.
int TerminalColumns(int fd);
