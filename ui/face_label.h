#pragma once

#include <QLabel>
#include <QMouseEvent>

namespace tidewisp {

// A label on the clock face that reports presses with the button codes the handlers take
// (1 left, 2 right, 4 middle) and a click when the left button is released over it.
class FaceLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    static int buttonCode(Qt::MouseButton button)
    {
        switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
        }
    }

    // Where the last press was, in screen coordinates: a drag is anchored there, not wherever the pointer has got
    // to by the time the press is handled.
    QPoint lastPressGlobal() const { return lastPressGlobal_; }

signals:
    void mouseDown(int button);
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        lastPressGlobal_ = event->globalPosition().toPoint();
        emit mouseDown(buttonCode(event->button()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit clicked();
    }

private:
    QPoint lastPressGlobal_;
};

} // namespace tidewisp
