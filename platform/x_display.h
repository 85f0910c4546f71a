#pragma once

namespace tidewisp {

// Whether an X server answers at this display name: Qt aborts with a long complaint when it cannot connect, and a
// desktop program should say in one line that there is no desktop to show on.
bool xServerAnswers(const char* displayName);

} // namespace tidewisp
