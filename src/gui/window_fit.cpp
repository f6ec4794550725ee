/*
 * Saves and parses the window's client rectangle as text and fits that rectangle, together with a
 * real or assumed frame, inside a screen's free area. AvailableArea trims the band reserved for
 * tests. PlaceClient first sizes the client between the minimum and the room. It then centres the
 * client or keeps the wanted corner, and clamps that corner.
 */
#include "gui/window_fit.h"

#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace gui {
namespace {

int& ReservedBottom() {
    static int pixels = 0;
    return pixels;
}

// A title bar and thin borders, as most desktops draw them, until the platform tells.
constexpr QMargins kUsualFrame(4, 32, 4, 4);

// `value` kept within [low, high]; `low` wins when the range is empty.
int Within(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}

}  // namespace

QString GeometryText(const QRect& client) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(client.x())
        .arg(client.y())
        .arg(client.width())
        .arg(client.height());
}

std::optional<QRect> GeometryFromText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) return std::nullopt;
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    // Only the size must be positive; the position may be negative.
    if (values[2] <= 0 || values[3] <= 0) return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

QRect AvailableArea(const QScreen* screen) {
    if (!screen) return QRect();
    return screen->availableGeometry().adjusted(0, 0, 0, -ReservedBottom());
}

void SetReservedBottomForTesting(int pixels) {
    ReservedBottom() = pixels;
}

QMargins FrameMarginsOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    // Null margins and windows that are not yet visible both fall back to kUsualFrame.
    if (handle && window.isVisible() && !handle->frameMargins().isNull())
        return handle->frameMargins();
    return kUsualFrame;
}

QRect PlaceClient(const std::optional<QRect>& wanted, const QSize& size, const QSize& minimum,
                  const QRect& available, const QMargins& frame) {
    const QRect room = available.marginsRemoved(frame);
    QSize client = wanted ? wanted->size() : size;
    // The minimum is applied again after the bound, so it wins over a smaller room: a minimum of
    // 240 wide in a room of 200 gives 240.
    client = client.expandedTo(minimum).boundedTo(room.size()).expandedTo(minimum);
    QPoint topLeft = wanted ? wanted->topLeft()
                            : QPoint(room.x() + (room.width() - client.width()) / 2,
                                     room.y() + (room.height() - client.height()) / 2);
    // right() + 1 is the room's exclusive edge: for a room from 4 to 1023 and a client 300 wide, x
    // may be at most 724. A client wider than the room gets room.left().
    topLeft.setX(Within(topLeft.x(), room.left(), room.right() + 1 - client.width()));
    topLeft.setY(Within(topLeft.y(), room.top(), room.bottom() + 1 - client.height()));
    return QRect(topLeft, client);
}

}  // namespace gui
