#pragma once

// What a host needs to load Wardpage's page: the page's class id, the result codes, the reference-counted
// objects the library hands out, and the four entry points. The least of a component runtime, our own.

#include <array>
#include <cstdint>
#include <string>

class QWidget;

namespace wardpage {

// A 128-bit class id, in the byte order of its text form {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}.
struct ClassId {
    std::array<std::uint8_t, 16> bytes{};
    friend constexpr bool operator==(const ClassId&, const ClassId&) = default;
};

// The gate page's class id, {3e98bc61-4811-46b7-bc46-ac6efaccafc9}, and its registered name. Hosts and the
// registration files already written find the page by the class id, which keeps the value the first release
// registered; the name is only written beside it for people who read the file.
inline constexpr ClassId GatePageClassId{
    {0x3e, 0x98, 0xbc, 0x61, 0x48, 0x11, 0x46, 0xb7, 0xbc, 0x46, 0xac, 0x6e, 0xfa, 0xcc, 0xaf, 0xc9}};
inline constexpr char GatePageRegisteredName[] = "Wardpage.GatePage";

inline std::string classIdText(const ClassId& id)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text = "{";
    for (std::size_t i = 0; i < id.bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[id.bytes[i] >> 4];
        text += digits[id.bytes[i] & 0xf];
    }
    return text + '}';
}

// Where a registration lives, below the user's data folder ($XDG_DATA_HOME, else ~/.local/share), and its keys.
// The file holds one "Key=Value" line per key.
inline constexpr char RegistrationFolder[] = "wardpage/classes";
inline constexpr char RegistrationFileSuffix[] = ".registration";
inline constexpr char RegistrationClassIdKey[] = "ClassId";
inline constexpr char RegistrationNameKey[] = "Name";
inline constexpr char RegistrationLibraryKey[] = "Library";

enum class Result : std::int32_t {
    Ok = 0,
    MayUnload = 0,
    MayNotUnload = 1,
    Failure = -1,
    InvalidArgument = -2,
    ClassNotAvailable = -3,
    NoApplication = -4, // a page needs a running QApplication
    WrongThread = -5,   // pages are made only on the QApplication's thread
};

// Every object handed out starts with one reference, held by the receiver; the last release destroys it.
class Unknown
{
public:
    virtual std::uint32_t addRef() = 0;
    virtual std::uint32_t release() = 0;

protected:
    virtual ~Unknown() = default;
};

// The page: the library owns its widget and destroys it with the last release, wherever the host has put it.
class Page : public Unknown
{
public:
    virtual QWidget* widget() = 0;
};

class ClassFactory : public Unknown
{
public:
    virtual Result createInstance(Page** page) = 0;
    // A lock keeps the library loaded although no object is alive.
    virtual Result lockServer(bool lock) = 0;
};

} // namespace wardpage

#define WARDPAGE_EXPORT __attribute__((visibility("default")))

extern "C" {
WARDPAGE_EXPORT wardpage::Result DllRegisterServer();
WARDPAGE_EXPORT wardpage::Result DllUnregisterServer();
WARDPAGE_EXPORT wardpage::Result DllGetClassObject(const wardpage::ClassId* classId, wardpage::ClassFactory** factory);
WARDPAGE_EXPORT wardpage::Result DllCanUnloadNow();
}

namespace wardpage {
using DllRegisterServerFunction = decltype(&DllRegisterServer);
using DllUnregisterServerFunction = decltype(&DllUnregisterServer);
using DllGetClassObjectFunction = decltype(&DllGetClassObject);
using DllCanUnloadNowFunction = decltype(&DllCanUnloadNow);
} // namespace wardpage
