#pragma once

namespace tidewisp {

// SIGTERM, SIGINT and SIGHUP (the session ending, a plain kill, Ctrl+C) arrive as one byte on a socket that the
// event loop watches, so the clock ends like any other close. The first of them also puts every one of the three
// back to its default action: a clock that cannot end on its own is still ended by a second signal.
// Returns the socket's read end, or -1 when none can be made (the signals then keep their default action). Both ends
// are close-on-exec: a program the clock starts must not be able to end it by writing a byte.
int watchTerminationSignals();

} // namespace tidewisp
