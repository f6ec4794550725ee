/*
 * Converts the template's dialog units to pixels using base units measured from the font, and
 * picks a dialog font face the system has.
 */
#include "gui/dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace gui {
namespace {

// a * b / c rounded to the nearest whole number, halves away from zero.
int MulDiv(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    // Integer division truncates, so half of c is added away from zero first. Example: MulDiv(5,
    // 7, 4) = (35 + 2) / 4 = 9, and MulDiv(-5, 7, 4) = (-35 - 2) / 4 = -9.
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Example: if the 52 letters are 364 px wide, 364 / 26 = 14, and (14 + 1) / 2 = 7.
    return DialogBaseUnits{(letters / 26 + 1) / 2, metrics.height()};
}

QRect DialogToPixels(const DialogBaseUnits& units, int x, int y, int width, int height) {
    const int left = MulDiv(x, units.x, 4);
    const int top = MulDiv(y, units.y, 8);
    // Example with units.x = 7, x = 10, width = 5: left is (70 + 2) / 4 = 18 and right is (105 +
    // 2) / 4 = 26, so the width is 8.
    const int right = MulDiv(x + width, units.x, 4);
    const int bottom = MulDiv(y + height, units.y, 8);
    return QRect(left, top, right - left, bottom - top);
}

QSize DialogToPixels(const DialogBaseUnits& units, int width, int height) {
    return QSize(MulDiv(width, units.x, 4), MulDiv(height, units.y, 8));
}

QFont DialogFont(const char* faceUtf8, int pointSize) {
    const QStringList available = QFontDatabase::families();
    const QStringList wanted = {
        QString::fromUtf8(faceUtf8), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei")};
    QFont font;
    // The first listed family the system has wins, compared without case; if none is found, the
    // default family stays, and the point size is set either way.
    for (const QString& family : wanted) {
        if (available.contains(family, Qt::CaseInsensitive)) {
            font.setFamily(family);
            break;
        }
    }
    font.setPointSize(pointSize);
    return font;
}

}  // namespace gui
