#include "password_check.h"

#include <sodium.h>

namespace wardpage {

namespace {
// Only a salted Argon2id hash ships, so `strings` on the library cannot reveal the password.
constexpr char GatePasswordHash[] =
    "$argon2id$v=19$m=65536,t=2,p=1$k20ebybRkUhsWrU8d4fbYA$FmWgUWRTAwYM4ukh7WyYcRHB1XexKguJPt126iwg3RM";
} // namespace

bool isGatePassword(const QString& typed)
{
    const QByteArray bytes = typed.toUtf8();
    if (bytes.size() > LongestPasswordBytes)
        return false;
    if (sodium_init() < 0)
        return false;
    return crypto_pwhash_str_verify(GatePasswordHash, bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

} // namespace wardpage
