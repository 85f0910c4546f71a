#pragma once

#include <QDateTime>

namespace tidewisp {

// The one place the present is read from, so that tests can set it.
class TimeSource
{
public:
    virtual ~TimeSource() = default;
    // The current local date and time.
    virtual QDateTime now() const = 0;
    // How far the present is into its second, in milliseconds. Every time zone's offset is whole seconds, so this
    // is the same in local time and in UTC; a source that can read it without working out the local date and time
    // says so.
    virtual int msInSecond() const { return now().time().msec(); }
};

} // namespace tidewisp
