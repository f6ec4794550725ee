#include "gui/radio_button.h"

namespace gui {

RadioButton::RadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    setAutoExclusive(false);
}

}  // namespace gui
