// Dialog units: the template's positions scale with the dialog font, as on the platform the
// layout was drawn for. A horizontal unit is a quarter of the font's average character width, a
// vertical unit an eighth of its height.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace gui {

struct DialogBaseUnits {
    int x = 0;  // average character width, in pixels
    int y = 0;  // character height, in pixels
};

// The base units of a font: the average width taken over the 52 Latin letters and rounded as the
// platform rounds it, and the font's height (ascent plus descent).
DialogBaseUnits BaseUnitsOf(const QFont& font);

// A rectangle given in dialog units, in pixels. Each edge is converted on its own, so controls
// that touch in dialog units touch in pixels too.
QRect DialogToPixels(const DialogBaseUnits& units, int x, int y, int width, int height);
QSize DialogToPixels(const DialogBaseUnits& units, int width, int height);

// The dialog font: the template's face where the system has it, else a Simplified Chinese face
// the system has, so that every caption renders.
QFont DialogFont(const char* faceUtf8, int pointSize);

}  // namespace gui
