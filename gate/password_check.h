#pragma once

#include <QString>

namespace wardpage {

// Typed passwords longer than this are wrong without being hashed, so a pasted novel cannot stall the page.
inline constexpr qsizetype LongestPasswordBytes = 1024;

// True only for the gate's password: the exact UTF-8 bytes, case and blanks included.
bool isGatePassword(const QString& typed);

} // namespace wardpage
