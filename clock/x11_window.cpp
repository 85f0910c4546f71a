#include "clock/x11_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include "clock/window_shape.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tidewisp {

namespace {

xcb_connection_t* connection()
{
    // Kept once found: Qt looks the interface up by name, and the shape and its events ask for it every second.
    // The connection lasts as long as the application.
    static xcb_connection_t* found = nullptr;
    if (!found) {
        const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        found = x11 ? x11->connection() : nullptr;
    }
    return found;
}

xcb_window_t rootWindow(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
}

// The native window, made now if Qt has not made it yet; none off X11.
xcb_window_t nativeWindow(QWindow& window)
{
    if (!connection())
        return 0;
    return static_cast<xcb_window_t>(window.winId());
}

Qt::MouseButton qtButton(int button)
{
    switch (button) {
    case 1:
        return Qt::LeftButton;
    case 2:
        return Qt::MiddleButton;
    case 3:
        return Qt::RightButton;
    default:
        return Qt::NoButton;
    }
}

Qt::MouseButtons heldButtons(int state)
{
    Qt::MouseButtons held;
    if (state & XCB_BUTTON_MASK_1)
        held |= Qt::LeftButton;
    if (state & XCB_BUTTON_MASK_2)
        held |= Qt::MiddleButton;
    if (state & XCB_BUTTON_MASK_3)
        held |= Qt::RightButton;
    return held;
}

} // namespace

namespace x11 {

void showOnAllDesktops(QWindow& window)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!id)
        return;
    const uint32_t everyDesktop = 0xFFFFFFFFu;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &everyDesktop);
    // Qt adds its own states to this list when it maps the window and keeps the ones it finds.
    const xcb_atom_t sticky = atom(c, "_NET_WM_STATE_STICKY");
    xcb_change_property(c, XCB_PROP_MODE_APPEND, id, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &sticky);
}

void refuseShadow(QWindow& window)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!id)
        return;
    // The shadow property counts on the outermost window, the window manager's frame once it has one; the
    // opacity one on the client as well. Without it the clock, never the active window, would be faded.
    const xcb_atom_t shadow = atom(c, "_COMPTON_SHADOW");
    const xcb_atom_t opacity = atom(c, "_NET_WM_WINDOW_OPACITY");
    const uint32_t none = 0, opaque = 0xFFFFFFFFu;
    xcb_window_t frame = id;
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, frame), nullptr);
        const bool top = !tree || tree->parent == tree->root || tree->parent == XCB_NONE;
        const xcb_window_t parent = tree ? tree->parent : XCB_NONE;
        std::free(tree);
        if (top)
            break;
        frame = parent;
    }
    for (const xcb_window_t target : {id, frame}) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, target, shadow, XCB_ATOM_CARDINAL, 32, 1, &none);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, target, opacity, XCB_ATOM_CARDINAL, 32, 1, &opaque);
    }
    xcb_flush(c);
}

bool setShape(QWindow& window, std::span<const ShapeRect> device)
{
    static_assert(sizeof(ShapeRect) == sizeof(xcb_rectangle_t) &&
                  offsetof(ShapeRect, x) == offsetof(xcb_rectangle_t, x) &&
                  offsetof(ShapeRect, y) == offsetof(xcb_rectangle_t, y) &&
                  offsetof(ShapeRect, width) == offsetof(xcb_rectangle_t, width) &&
                  offsetof(ShapeRect, height) == offsetof(xcb_rectangle_t, height));
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!id)
        return false;
    // Said to be in y-x bands, which they are: the server takes them as its region as they come, without sorting
    // or merging them.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, id, 0, 0,
                         static_cast<uint32_t>(device.size()), reinterpret_cast<const xcb_rectangle_t*>(device.data()));
    xcb_flush(c);
    return true;
}

quint32 frameOf(QWindow& window)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!id)
        return 0;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
    if (!tree)
        return 0;
    const xcb_window_t parent = tree->parent == tree->root ? xcb_window_t{0} : tree->parent;
    std::free(tree);
    return parent;
}

void watchShape(quint32 window)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    xcb_shape_select_input(c, window, 1);
    xcb_flush(c);
}

std::optional<quint32> boundingShapeChanged(const QByteArray& eventType, const void* message)
{
    if (eventType != "xcb_generic_event_t")
        return std::nullopt;
    xcb_connection_t* c = connection();
    const xcb_query_extension_reply_t* shape = c ? xcb_get_extension_data(c, &xcb_shape_id) : nullptr;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (!shape || !shape->present || (event->response_type & 0x7f) != shape->first_event + XCB_SHAPE_NOTIFY)
        return std::nullopt;
    const auto* notify = static_cast<const xcb_shape_notify_event_t*>(message);
    if (notify->shape_kind != XCB_SHAPE_SK_BOUNDING)
        return std::nullopt;
    return notify->affected_window;
}

void reportExposures(QWindow& window, bool report)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!id)
        return;
    static xcb_window_t askedFor = 0;
    static uint32_t chosen = 0;
    if (id != askedFor) {
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
        if (!reply)
            return;
        chosen = reply->your_event_mask;
        askedFor = id;
        std::free(reply);
    }
    const uint32_t mask = report ? chosen : chosen & ~uint32_t{XCB_EVENT_MASK_EXPOSURE};
    xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &mask);
}

bool setInputShape(QWindow& window, const QRegion& device)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!id)
        return false;
    std::vector<xcb_rectangle_t> rects;
    for (const QRect& r : device)
        rects.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()), static_cast<uint16_t>(r.width()),
                         static_cast<uint16_t>(r.height())});
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_YX_BANDED, id, 0, 0,
                         static_cast<uint32_t>(rects.size()), rects.data());
    xcb_flush(c);
    return true;
}

bool compositorRunning()
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    // A compositing manager owns this selection for the screen it composites (the clock lives on the first).
    const xcb_atom_t selection = atom(c, "_NET_WM_CM_S0");
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

std::optional<Exposure> exposure(const QByteArray& eventType, const void* message)
{
    if (eventType != "xcb_generic_event_t" ||
        (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) != XCB_EXPOSE)
        return std::nullopt;
    const auto* expose = static_cast<const xcb_expose_event_t*>(message);
    return Exposure{expose->window, QRect(expose->x, expose->y, expose->width, expose->height), expose->count == 0};
}

namespace {
// The input extension's opcode, asked of the server at the first event that may be one of its own. Only the
// number is needed to read the events Qt selects from it; the extension's library, linked for its id, would be
// loaded at every start.
std::optional<uint8_t> inputExtensionOpcode(xcb_connection_t* c)
{
    static const std::optional<uint8_t> opcode = [c]() -> std::optional<uint8_t> {
        static constexpr char name[] = "XInputExtension";
        xcb_query_extension_reply_t* reply =
            xcb_query_extension_reply(c, xcb_query_extension(c, sizeof name - 1, name), nullptr);
        std::optional<uint8_t> found;
        if (reply && reply->present)
            found = reply->major_opcode;
        std::free(reply);
        return found;
    }();
    return opcode;
}
} // namespace

std::optional<QPoint> pressOnRoot(const QByteArray& eventType, const void* message)
{
    if (eventType != "xcb_generic_event_t")
        return std::nullopt;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_BUTTON_PRESS) {
        const auto* press = static_cast<const xcb_button_press_event_t*>(message);
        if (press->detail == 1)
            return QPoint(press->root_x, press->root_y);
        return std::nullopt;
    }
    // Qt takes its pointer events from the input extension where the server has it.
    if (type != XCB_GE_GENERIC)
        return std::nullopt;
    xcb_connection_t* c = connection();
    const std::optional<uint8_t> input = c ? inputExtensionOpcode(c) : std::nullopt;
    const auto* press = static_cast<const xcb_input_button_press_event_t*>(message);
    if (!input || press->extension != *input || press->event_type != XCB_INPUT_BUTTON_PRESS || press->detail != 1)
        return std::nullopt;
    // 16.16 fixed point; the pixel is the whole part, rounded down also left of or above the screen.
    return QPoint(press->root_x >> 16, press->root_y >> 16);
}

bool startMove(QWindow& window, const QPoint& root)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!id || !PressCatcher::windowManagerMoves(c))
        return false;
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = atom(c, "_NET_WM_MOVERESIZE");
    const uint32_t move = 8, leftButton = 1, fromApplication = 1;
    message.data.data32[0] = static_cast<uint32_t>(root.x());
    message.data.data32[1] = static_cast<uint32_t>(root.y());
    message.data.data32[2] = move;
    message.data.data32[3] = leftButton;
    message.data.data32[4] = fromApplication;
    // The press's own grab would keep the pointer from the window manager.
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_send_event(c, 0, rootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    return true;
}

bool mapped(const QByteArray& eventType, const void* message)
{
    return eventType == "xcb_generic_event_t" &&
           (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) == XCB_MAP_NOTIFY;
}

} // namespace x11

PressCatcher::PressCatcher()
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    window_ = xcb_generate_id(c);
    // Override-redirect: the window manager neither frames nor places it; it goes where the clock's text is.
    const uint32_t values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                      XCB_EVENT_MASK_BUTTON_MOTION};
    xcb_create_window(c, 0, window_, rootWindow(c), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

PressCatcher::~PressCatcher()
{
    if (!window_)
        return;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
    if (xcb_connection_t* c = connection()) {
        xcb_destroy_window(c, window_);
        xcb_flush(c);
    }
}

void PressCatcher::cover(QWidget* target, const QRect& globalRect, qreal ratio)
{
    xcb_connection_t* c = connection();
    if (!window_ || !c)
        return;
    target_ = target;
    ratio_ = ratio;
    const QRect native(QPoint(qRound(globalRect.x() * ratio), qRound(globalRect.y() * ratio)),
                       QSize(qRound(globalRect.width() * ratio), qRound(globalRect.height() * ratio)));
    if (!target || native.isEmpty()) {
        if (mapped_)
            xcb_unmap_window(c, window_);
        mapped_ = false;
        xcb_flush(c);
        return;
    }
    // Raised every time: the window manager restacks the clock above it when it moves or maps the clock.
    const uint32_t values[] = {static_cast<uint32_t>(native.x()), static_cast<uint32_t>(native.y()),
                               static_cast<uint32_t>(native.width()), static_cast<uint32_t>(native.height()),
                               XCB_STACK_MODE_ABOVE};
    xcb_configure_window(c, window_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
    if (!mapped_)
        xcb_map_window(c, window_);
    mapped_ = true;
    xcb_flush(c);
}

bool PressCatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!window_ || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        const auto* press = static_cast<const xcb_button_press_event_t*>(message);
        if (press->event != window_)
            return false;
        const bool down = (event->response_type & 0x7f) == XCB_BUTTON_PRESS;
        // Qt would start the window manager's move from the last place the pointer was seen over the clock itself,
        // which is not where this press is: the window would jump by the difference.
        if (down && press->detail == 1 && startMove(press->root_x, press->root_y))
            return true;
        forward(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, press->root_x, press->root_y,
                press->detail, press->state);
        return true;
    }
    case XCB_MOTION_NOTIFY: {
        const auto* motion = static_cast<const xcb_motion_notify_event_t*>(message);
        if (motion->event != window_)
            return false;
        forward(QEvent::MouseMove, motion->root_x, motion->root_y, 0, motion->state);
        return true;
    }
    default:
        return false;
    }
}

bool PressCatcher::startMove(int x, int y)
{
    QWidget* top = target_ ? target_->window() : nullptr;
    return top && top->windowHandle() && x11::startMove(*top->windowHandle(), QPoint(x, y));
}

bool PressCatcher::windowManagerMoves(xcb_connection_t* c)
{
    const xcb_atom_t moveResize = atom(c, "_NET_WM_MOVERESIZE");
    const auto cookie = xcb_get_property(c, 0, rootWindow(c), atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    bool supported = false;
    if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4 && !supported; ++i)
            supported = atoms[i] == moveResize;
    }
    std::free(reply);
    return supported;
}

void PressCatcher::forward(int type, int x, int y, int button, int state)
{
    if (!target_)
        return;
    const QPointF global(x / ratio_, y / ratio_);
    const QPointF local = target_->mapFromGlobal(global);
    Qt::MouseButtons held = heldButtons(state);
    const Qt::MouseButton which = qtButton(button);
    // X reports the buttons held before the event; Qt's events carry them after it.
    if (type == QEvent::MouseButtonPress)
        held |= which;
    else if (type == QEvent::MouseButtonRelease)
        held &= ~which;
    QMouseEvent mouse(static_cast<QEvent::Type>(type), local, global, which, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target_, &mouse);
}

} // namespace tidewisp

namespace tidewisp {

CompositorWatch::CompositorWatch(std::function<void(bool)> changed) : changed_(std::move(changed))
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return;
    std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    selection_ = atom(c, "_NET_WM_CM_S0");
    notifyEvent_ = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    // Selected before the owner is read, so a compositor that starts in between is still heard of.
    xcb_xfixes_select_selection_input(c, rootWindow(c), selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    running_ = x11::compositorRunning();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

CompositorWatch::~CompositorWatch()
{
    if (notifyEvent_ < 0)
        return;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
    if (xcb_connection_t* c = connection()) {
        xcb_xfixes_select_selection_input(c, rootWindow(c), selection_, 0);
        xcb_flush(c);
    }
}

bool CompositorWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (notifyEvent_ < 0 || eventType != "xcb_generic_event_t" ||
        (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) != notifyEvent_)
        return false;
    const auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(message);
    if (notify->selection != selection_)
        return false;
    // One compositor taking the selection over from another changes nothing for the clock.
    const bool running = notify->owner != XCB_NONE;
    if (running != running_) {
        running_ = running;
        if (changed_)
            changed_(running);
    }
    return false;
}

} // namespace tidewisp
