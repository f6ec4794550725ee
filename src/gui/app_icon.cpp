/*
 * Builds the application icon from four bundled images, each registered at its own pixel size.
 */
#include "gui/app_icon.h"

namespace gui {

QIcon AppIcon() {
    QIcon icon;
    for (int size : {128, 64, 48, 32})
        icon.addFile(QStringLiteral(":/icons/velmora-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace gui
