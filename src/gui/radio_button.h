// A radio button that a click only ever sets. Its group is kept exclusive by the binding, on user
// clicks only, so that loading the settings can set both buttons of a group, or neither. The
// arrow keys ask to move to the previous or next button of the group, as on every desktop; the
// binding knows the group.
#pragma once

#include <QRadioButton>

namespace gui {

class RadioButton : public QRadioButton {
    Q_OBJECT

public:
    explicit RadioButton(const QString& text, QWidget* parent = nullptr);

Q_SIGNALS:
    // -1 for Up or Left, +1 for Down or Right.
    void ArrowStep(int step);

protected:
    // A click on a set button leaves it set, as with an automatic radio button.
    void nextCheckState() override { setChecked(true); }
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace gui
