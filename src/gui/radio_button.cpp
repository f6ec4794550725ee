/*
 * Turns the arrow keys into ArrowStep signals and passes every other key to QRadioButton.
 * Auto-exclusion is off, so only the binding decides which button of a group is set.
 */
#include "gui/radio_button.h"

#include <QKeyEvent>

namespace gui {

RadioButton::RadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    setAutoExclusive(false);
}

void RadioButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            Q_EMIT ArrowStep(-1);
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            Q_EMIT ArrowStep(1);
            break;
        default:
            QRadioButton::keyPressEvent(event);
            return;
    }
    event->accept();
}

}  // namespace gui
