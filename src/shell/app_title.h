#pragma once

// The application title: the window caption, the caption of every message box and the section
// name of the settings file.
inline constexpr const char* kAppTitle = "Velmora";
