// The application icon, drawn at 128, 64, 48 and 32 pixels.
#pragma once

#include <QIcon>

namespace gui {

QIcon AppIcon();

}  // namespace gui
