#include "password_check.h"

#include <QByteArray>
#include <QByteArrayList>

#include <sodium.h>

#include <atomic>
#include <optional>

namespace wardpage {

namespace {

// Only a salted Argon2id hash ships, so `strings` on the library cannot reveal the password. 16 MiB and 16
// passes: a machine with little memory can still run the check, and every offline guess still costs about as
// long as 64 MiB and 2 passes did (README: Reliability).
constexpr char GatePasswordHash[] =
    "$argon2id$v=19$m=16384,t=16,p=1$QSsh2tMCAYUSfOobfli+kQ$c1EKwDAZ2CNxvq84bZwVUABpl03YLjyn2TN2gWnGuAA";

std::atomic<PasswordHashFunction> passwordHash{&crypto_pwhash};

struct StoredHash {
    unsigned long long passes = 0;
    std::size_t memoryBytes = 0;
    QByteArray salt;
    QByteArray hash;
};

QByteArray fromUnpaddedBase64(const QByteArray& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        text, QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

// crypto_pwhash_str_verify would do all of this in one call, but it answers -1 both for a wrong password and
// for a hash it could not compute; the gate must tell the two apart, so it computes the hash itself.
std::optional<StoredHash> parseStoredHash()
{
    const QByteArrayList fields = QByteArray(GatePasswordHash).split('$');
    if (fields.size() != 6 || fields[1] != "argon2id" || fields[2] != "v=19")
        return std::nullopt;
    StoredHash stored;
    bool passesOk = false;
    bool memoryOk = false;
    for (const QByteArray& parameter : fields[3].split(',')) {
        if (parameter.startsWith("m="))
            stored.memoryBytes = parameter.mid(2).toULongLong(&memoryOk) * 1024;
        else if (parameter.startsWith("t="))
            stored.passes = parameter.mid(2).toULongLong(&passesOk);
        else if (parameter != "p=1") // libsodium computes one lane only
            return std::nullopt;
    }
    stored.salt = fromUnpaddedBase64(fields[4]);
    stored.hash = fromUnpaddedBase64(fields[5]);
    if (!passesOk || !memoryOk || stored.salt.size() != crypto_pwhash_SALTBYTES || stored.hash.isEmpty())
        return std::nullopt;
    return stored;
}

} // namespace

PasswordVerdict checkGatePassword(const QString& typed)
{
    const QByteArray bytes = typed.toUtf8();
    if (bytes.size() > LongestPasswordBytes)
        return PasswordVerdict::Wrong;
    static const std::optional<StoredHash> stored = parseStoredHash();
    if (!stored || sodium_init() < 0)
        return PasswordVerdict::NotChecked;

    QByteArray computed(stored->hash.size(), '\0');
    if (passwordHash.load()(reinterpret_cast<unsigned char*>(computed.data()),
                            static_cast<unsigned long long>(computed.size()), bytes.constData(),
                            static_cast<unsigned long long>(bytes.size()),
                            reinterpret_cast<const unsigned char*>(stored->salt.constData()), stored->passes,
                            stored->memoryBytes, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return PasswordVerdict::NotChecked;
    const bool same =
        sodium_memcmp(computed.constData(), stored->hash.constData(), static_cast<std::size_t>(computed.size())) == 0;
    return same ? PasswordVerdict::Right : PasswordVerdict::Wrong;
}

PasswordHashFunction replacePasswordHash(PasswordHashFunction hash)
{
    return passwordHash.exchange(hash);
}

} // namespace wardpage
