// Where the window may stand and how large it may be: its remembered place as a settings text,
// and the rules that keep the whole window on the part of a screen that panels leave free.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QScreen;
class QWidget;

namespace gui {

// "x,y,w,h": the client area's place and size in logical pixels.
QString GeometryText(const QRect& client);
// The rectangle of a geometry text; nothing for a text that is not four whole numbers with a
// positive width and height.
std::optional<QRect> GeometryFromText(const QString& text);

// The part of the screen a window may cover: what the platform reports as free of panels, less
// the band kept free for testing (see SetReservedBottomForTesting).
QRect AvailableArea(const QScreen* screen);
// Tests stand in a panel of this height at the bottom of every screen, since the offscreen
// platform reports the whole screen as free.
void SetReservedBottomForTesting(int pixels);

// The window's frame around its client area: the platform's once it knows it, else room for a
// title bar and borders as desktops draw them.
QMargins FrameMarginsOf(const QWidget& window);

// The client rectangle the window takes: `wanted` (or, without one, `size` centred), no smaller
// than `minimum`, and moved and shrunk so that the window with its frame lies inside `available`
// wherever the minimum allows.
QRect PlaceClient(const std::optional<QRect>& wanted, const QSize& size, const QSize& minimum,
                  const QRect& available, const QMargins& frame);

}  // namespace gui
