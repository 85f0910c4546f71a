#pragma once

#include "wardpage.h"

namespace wardpage {

// The library may be unloaded only while no object it handed out is alive and no host holds a lock.
bool libraryInUse();

// Ok on the thread of a running QApplication, where pages may be made; else why not.
Result mayMakePagesHere();

// A new factory for the gate page, holding one reference for the caller.
ClassFactory* newGatePageFactory();

} // namespace wardpage
