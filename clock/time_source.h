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
};

} // namespace tidewisp
