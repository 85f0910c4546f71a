#pragma once

#include <QString>

#include <cstddef>

namespace wardpage {

// Typed passwords longer than this are wrong without being hashed, so a pasted novel cannot stall the page.
inline constexpr qsizetype LongestPasswordBytes = 1024;

enum class PasswordVerdict {
    Right,
    Wrong,
    // The hash could not be computed (most likely no memory for it), so nothing is known about the password.
    NotChecked,
};

// Right only for the gate's password: the exact UTF-8 bytes, case and blanks included.
PasswordVerdict checkGatePassword(const QString& typed);

// The hash the check computes: libsodium's crypto_pwhash, which fills `out` and returns 0, or returns -1 when
// it cannot run. Tests put in one that fails as a machine without the memory does; returns the one it replaces.
using PasswordHashFunction = int (*)(unsigned char* out, unsigned long long outLength, const char* password,
                                     unsigned long long passwordLength, const unsigned char* salt,
                                     unsigned long long opsLimit, std::size_t memLimit, int algorithm);
PasswordHashFunction replacePasswordHash(PasswordHashFunction hash);

} // namespace wardpage
