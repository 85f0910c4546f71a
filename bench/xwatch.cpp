// A small X client for the benchmark, so that window timings come from the X server's own events rather than
// from polling:
//   tidewisp_xwatch maps          prints "ready", then "<CLOCK_REALTIME ns> map|unmap 0x<window>" for every
//                                 top-level window mapped or unmapped, until its input closes or it is killed
//   tidewisp_xwatch owner NAME    prints the window owning the selection NAME, 0 when nobody owns it
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long long realtimeNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

int printOwner(xcb_connection_t* connection, const char* selection)
{
    const auto cookie = xcb_get_selection_owner(connection, internAtom(connection, selection));
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(connection, cookie, nullptr);
    std::printf("%u\n", reply ? reply->owner : 0u);
    std::free(reply);
    return 0;
}

int watchMaps(xcb_connection_t* connection, xcb_window_t root)
{
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // A round trip: once it is answered the server reports every later map to us.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("ready\n");
    std::fflush(stdout);

    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const long long at = realtimeNs();
        const int type = event->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (map->event == root)
                std::printf("%lld map 0x%x\n", at, map->window);
        } else if (type == XCB_UNMAP_NOTIFY) {
            const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
            if (unmap->event == root)
                std::printf("%lld unmap 0x%x\n", at, unmap->window);
        }
        std::fflush(stdout);
        std::free(event);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fputs("tidewisp_xwatch: cannot open the display\n", stderr);
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    int status = 2;
    if (argc == 2 && std::strcmp(argv[1], "maps") == 0)
        status = watchMaps(connection, root);
    else if (argc == 3 && std::strcmp(argv[1], "owner") == 0)
        status = printOwner(connection, argv[2]);
    else
        std::fputs("usage: tidewisp_xwatch maps | owner SELECTION\n", stderr);
    xcb_disconnect(connection);
    return status;
}
