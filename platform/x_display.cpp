/*
 * Connects with xcb and disconnects at once, reporting only whether the connection had no error.
 */
#include "platform/x_display.h"

#include <xcb/xcb.h>

namespace tidewisp {

bool xServerAnswers(const char* displayName)
{
    xcb_connection_t* connection = xcb_connect(displayName, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

} // namespace tidewisp
