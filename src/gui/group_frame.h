// A group box drawn the way the dialog's layout assumes: the frame's top line runs through the
// middle of the caption, so the template's positions leave the same room inside every frame.
#pragma once

#include <QGroupBox>

namespace gui {

class GroupFrame : public QGroupBox {
    Q_OBJECT

public:
    explicit GroupFrame(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace gui
