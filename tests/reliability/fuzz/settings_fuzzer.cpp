// libFuzzer target: any bytes as position.www, through the whole load path and one save and load more.

#include "alarm/countdown.h"
#include "clock/color_cycle.h"
#include "clock/settings_codec.h"
#include "settings_round_trip.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tidewisp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The loader reads no more than this of a file.
    if (size > static_cast<std::size_t>(maxSettingsFileBytes))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Settings s = parseSettingsFile(bytes);

    // What the model does with the loaded values at start-up and in the countdown.
    const QDateTime now(QDate(2024, 5, 1), QTime(9, 0, 0));
    const CountdownPass pass = evaluateCountdown(now, s.alarmDate, s.alarmTimeText());
    if (pass.outcome == CountdownOutcome::Ahead)
        static_cast<void>(remainingText(pass.secondsLeft));
    static_cast<void>(alarmMoment(s.alarmDate, s.alarmTimeText()));
    static_cast<void>(alarmTargetLine(s.alarmDate, s.alarmTimeText()));
    static_cast<void>(colorStepFor(colorIndexBeforeRestore(s.colourIndex)));

    const QString fault = test::roundTripFault(bytes);
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "save and load changed the settings: %s\n", qUtf8Printable(fault));
        std::abort();
    }
    return 0;
}
