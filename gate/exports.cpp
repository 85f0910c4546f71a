// The four entry points a host finds by name; nothing else leaves the library (see wardpage.map).

#include "page_objects.h"
#include "registration.h"
#include "wardpage.h"

#include <QString>

#include <dlfcn.h>

namespace {
// The file this library was loaded from, as the dynamic loader knows it.
QString thisLibraryPath()
{
    static const char anchor = 0;
    Dl_info info{};
    if (dladdr(&anchor, &info) == 0 || info.dli_fname == nullptr)
        return {};
    return QString::fromLocal8Bit(info.dli_fname);
}
} // namespace

extern "C" {

wardpage::Result DllRegisterServer()
{
    return wardpage::writeRegistration(thisLibraryPath());
}

wardpage::Result DllUnregisterServer()
{
    return wardpage::removeRegistration();
}

wardpage::Result DllGetClassObject(const wardpage::ClassId* classId, wardpage::ClassFactory** factory)
{
    if (factory == nullptr)
        return wardpage::Result::InvalidArgument;
    *factory = nullptr;
    if (classId == nullptr || *classId != wardpage::GatePageClassId)
        return wardpage::Result::ClassNotAvailable;
    // A factory handed to another thread would only be asked there for pages it may not make.
    if (const wardpage::Result allowed = wardpage::mayMakePagesHere(); allowed != wardpage::Result::Ok)
        return allowed;
    *factory = wardpage::newGatePageFactory();
    return wardpage::Result::Ok;
}

wardpage::Result DllCanUnloadNow()
{
    return wardpage::libraryInUse() ? wardpage::Result::MayNotUnload : wardpage::Result::MayUnload;
}
}
