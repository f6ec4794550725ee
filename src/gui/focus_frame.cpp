#include "gui/focus_frame.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace gui {
namespace {

constexpr int kLineWidth = 2;

// Lies over the whole widget, takes no clicks, and paints only its border.
class FocusFrame : public QWidget {
public:
    explicit FocusFrame(QWidget& target) : QWidget(&target), m_target(target) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(target.rect());
        target.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_target) return false;
        switch (event->type()) {
            case QEvent::Resize:
            case QEvent::Show:
                setGeometry(m_target.rect());
                raise();  // above the scroll bars and the viewport the widget may add later
                break;
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                update();
                break;
            default:
                break;
        }
        return false;
    }

    void paintEvent(QPaintEvent* /*event*/) override {
        if (!m_target.hasFocus()) return;
        QPainter painter(this);
        const qreal inset = kLineWidth / 2.0;
        painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), kLineWidth));
        painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }

private:
    QWidget& m_target;
};

}  // namespace

void ShowFocusFrame(QWidget& widget) {
    new FocusFrame(widget);
}

}  // namespace gui
