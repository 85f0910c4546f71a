#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>
#include <span>

struct xcb_connection_t;
class QRegion;
class QWidget;
class QWindow;

namespace tidewisp {

struct ShapeRect;

// What the clock asks of an X11 desktop that Qt has no call for. Every function does nothing on other platforms
// (the tests' offscreen one among them).
namespace x11 {

// Shown on every workspace: the desktop 0xFFFFFFFF and the sticky state, set before the window is mapped so the
// window manager takes them from the start.
void showOnAllDesktops(QWindow& window);

// Compositors that draw shadows under windows (picom and its forebears) leave out a window whose _COMPTON_SHADOW
// is 0, and draw one whose _NET_WM_WINDOW_OPACITY is all ones unfaded; the clock's see-through window would
// otherwise sit in a dark box. Called again once the window is mapped.
void refuseShadow(QWindow& window);

// The window's visible shape, in device pixels, sent as it is in one request: the rectangles in y-x bands, as
// WindowShape keeps them. False off X11, where the caller falls back to Qt's mask in logical pixels.
bool setShape(QWindow& window, std::span<const ShapeRect> device);

// The window the window manager put the window in (its frame), none for a child of the root. Asked of the
// server, when the window is mapped: a window manager that takes over reparents, and so maps, the window again.
quint32 frameOf(QWindow& window);
// ShapeNotify events of this other client's window are sent to the clock from now on.
void watchShape(quint32 window);
// The window whose bounding shape the event says changed, for a ShapeNotify; none for any other event.
std::optional<quint32> boundingShapeChanged(const QByteArray& eventType, const void* message);

// Whether the server tells the clock about the window's exposures: Exposure taken out of, or put back into, the
// events Qt chose for the window (asked of the server the first time for each native window).
void reportExposures(QWindow& window, bool report);

// Where the window takes presses, in device pixels; elsewhere they reach the window below. False off X11.
bool setInputShape(QWindow& window, const QRegion& device);

// True while a compositing manager draws the screen, so windows may be see-through by their alpha.
bool compositorRunning();

// A part of the window the server wants drawn again, in device pixels; `last` on the final one of a series.
struct Exposure {
    quint32 window = 0;
    QRect area;
    bool last = true;
};
std::optional<Exposure> exposure(const QByteArray& eventType, const void* message);

// Where a press of the left button was on the screen, in device pixels, as the server reported it, for the event
// that carries one; Qt gives the same press in whole logical pixels, a device pixel off on a scaled screen.
std::optional<QPoint> pressOnRoot(const QByteArray& eventType, const void* message);

// The window manager's move, from a press at this root position in device pixels. Qt's own call starts it from
// the press as Qt places the window, which just after mapping can be the frame-relative 0,0: the window would
// jump. False off X11 or without a window manager that moves windows for their clients.
bool startMove(QWindow& window, const QPoint& root);

// True for the event that tells a window it is on the screen: by then a window manager has framed it.
bool mapped(const QByteArray& eventType, const void* message);

} // namespace x11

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

    // True when the window manager says it moves windows for their clients.
    static bool windowManagerMoves(xcb_connection_t* c);

private:
    void forward(int type, int x, int y, int button, int state);
    bool startMove(int x, int y);

    unsigned window_ = 0;
    bool mapped_ = false;
    qreal ratio_ = 1;
    QPointer<QWidget> target_;
};

// Tells when a compositing manager starts or stops drawing the screen, from the ownership of its selection: a
// window that relies on one for its alpha shows its transparent parts black without it, and a window cut out
// with the key colour is left with rough, unblended text edges under one.
class CompositorWatch : public QAbstractNativeEventFilter
{
public:
    explicit CompositorWatch(std::function<void(bool running)> changed);
    ~CompositorWatch() override;
    CompositorWatch(const CompositorWatch&) = delete;
    CompositorWatch& operator=(const CompositorWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // As last heard; false off X11.
    bool running() const { return running_; }

private:
    std::function<void(bool)> changed_;
    unsigned selection_ = 0;
    int notifyEvent_ = -1;
    bool running_ = false;
};

} // namespace tidewisp
