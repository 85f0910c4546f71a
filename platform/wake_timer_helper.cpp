// tidewisp-wake SECONDS_SINCE_EPOCH [--realtime]
//
// Holds a timer that wakes a suspended machine at the given moment, so that a pending alarm rings instead of
// being found missed on the next wake. Only this small program is given cap_wake_alarm (by the package), not the
// clock. It ends when the timer fires, or when its standard input closes: the clock ended, or the alarm it was
// started for rang, was cancelled or replaced. --realtime arms an ordinary timer, for tests without the capability.
// Prints "armed SECONDS" once armed and "fired" when the moment came; exits 3 when no wake timer can be had.

#include <sys/timerfd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    const bool realtime = argc == 3 && std::strcmp(argv[2], "--realtime") == 0;
    if (argc != 2 && !realtime) {
        std::fputs("usage: tidewisp-wake SECONDS_SINCE_EPOCH [--realtime]\n", stderr);
        return 2;
    }
    char* end = nullptr;
    errno = 0;
    const long long moment = std::strtoll(argv[1], &end, 10);
    if (errno != 0 || end == argv[1] || *end != '\0' || moment <= 0) {
        std::fprintf(stderr, "tidewisp-wake: not a moment: %s\n", argv[1]);
        return 2;
    }

    const int timer = timerfd_create(realtime ? CLOCK_REALTIME : CLOCK_REALTIME_ALARM, TFD_CLOEXEC);
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(moment);
    if (timer < 0 || timerfd_settime(timer, TFD_TIMER_ABSTIME, &when, nullptr) != 0) {
        std::fprintf(stderr, "tidewisp-wake: no wake timer: %s\n", std::strerror(errno));
        return 3;
    }
    std::printf("armed %lld\n", moment);
    std::fflush(stdout);

    pollfd watched[2] = {{timer, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        if (watched[0].revents & POLLIN) {
            std::uint64_t expirations = 0;
            [[maybe_unused]] const auto got = read(timer, &expirations, sizeof expirations);
            std::puts("fired");
            return 0;
        }
        if (watched[1].revents) {
            char byte = 0;
            // End of input (or a broken one): nobody needs the timer any more.
            if ((watched[1].revents & (POLLHUP | POLLERR | POLLNVAL)) || read(STDIN_FILENO, &byte, 1) <= 0)
                return 0;
        }
    }
}
