/*
 * Paints a QGroupBox itself: a one-pixel rounded frame whose top edge sits half a font height
 * down, with the title painted over a patch of window colour so the line breaks behind it.
 */
#include "gui/group_frame.h"

#include <QPainter>
#include <QStyle>

namespace gui {

GroupFrame::GroupFrame(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    // A frame drawn around other controls: clicks go through it to them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void GroupFrame::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int top = metrics.height() / 2;
    const QColor line = palette().color(QPalette::Window).darker(125);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(line, 1));
    painter.setBrush(Qt::NoBrush);
    // The 0.5 offsets place the antialiased one-pixel line on pixel centres, so it is drawn sharp.
    painter.drawRoundedRect(QRectF(0.5, top + 0.5, width() - 1.0, height() - top - 1.0), 2.5, 2.5);

    if (title().isEmpty()) return;
    const int indent = metrics.averageCharWidth();
    const int pad = 2;
    const QRect textRect(indent, 0, metrics.horizontalAdvance(title()) + 2 * pad, metrics.height());
    // Filling with the window colour hides the frame line behind the caption.
    painter.fillRect(textRect, palette().color(QPalette::Window));
    style()->drawItemText(&painter, textRect, Qt::AlignCenter, palette(), isEnabled(), title(),
                          QPalette::WindowText);
}

}  // namespace gui
