#pragma once

#include "wardpage.h"

namespace wardpage
{

// The library may be unloaded only while no object it handed out is alive and no host holds a lock.
bool libraryInUse();

// A new factory for the gate page, holding one reference for the caller.
ClassFactory* newGatePageFactory();

} // namespace wardpage
