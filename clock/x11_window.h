#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QRect>

struct xcb_connection_t;
class QWidget;
class QWindow;

namespace tidewisp {

// An invisible input-only window over one widget's rectangle. A shaped window takes presses only where it is
// drawn, so a press between the strokes of a glyph would reach the desktop; this window takes them there too and
// hands them to the widget as if they had landed on it.
class PressCatcher : public QAbstractNativeEventFilter
{
public:
    PressCatcher();
    ~PressCatcher() override;
    PressCatcher(const PressCatcher&) = delete;
    PressCatcher& operator=(const PressCatcher&) = delete;

    // True when there is an X server to make the window on.
    bool available() const { return window_ != 0; }

    // Covers the target's rectangle on the screen (logical pixels, scaled by ratio to the server's), above every
    // other window; a null target or an empty rectangle takes the window away.
    void cover(QWidget* target, const QRect& globalRect, qreal ratio);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void forward(int type, int x, int y, int button, int state);
    bool startMove(int x, int y);
    static bool windowManagerMoves(xcb_connection_t* c);

    unsigned window_ = 0;
    bool mapped_ = false;
    QRect placed_;
    qreal ratio_ = 1;
    QPointer<QWidget> target_;
};

} // namespace tidewisp
