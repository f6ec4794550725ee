// A radio button that a click only ever sets. Its group is kept exclusive by the binding, on user
// clicks only, so that loading the settings can set both buttons of a group, or neither.
#pragma once

#include <QRadioButton>

namespace gui {

class RadioButton : public QRadioButton {
    Q_OBJECT

public:
    explicit RadioButton(const QString& text, QWidget* parent = nullptr);

protected:
    // A click on a set button leaves it set, as with an automatic radio button.
    void nextCheckState() override { setChecked(true); }
};

}  // namespace gui
