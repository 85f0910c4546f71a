#include "app/termination_signals.h"

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tidewisp {

namespace {

constexpr int terminationSignals[] = {SIGTERM, SIGINT, SIGHUP};
int writeEnd = -1;

void onTerminationSignal(int)
{
    const int savedErrno = errno;
    struct sigaction byDefault {
    };
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (const int signal : terminationSignals)
        sigaction(signal, &byDefault, nullptr);
    const char byte = 1;
    // Non-blocking: a full socket already holds a request to end.
    [[maybe_unused]] const auto written = write(writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

int watchTerminationSignals()
{
    int ends[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return -1;
    writeEnd = ends[1];
    struct sigaction action {
    };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // The other two wait while the handler runs, so that it resets all three before a second one is taken.
    for (const int signal : terminationSignals)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (const int signal : terminationSignals)
        sigaction(signal, &action, nullptr);
    return ends[0];
}

} // namespace tidewisp
