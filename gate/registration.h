#pragma once

#include "wardpage.h"

#include <QString>

namespace wardpage {

// The registration file of the gate page in the user's data folder; empty when there is no such folder.
QString registrationFilePath();

// Writes the page's class id, name and this library's absolute path; replaces an older registration whole.
Result writeRegistration(const QString& libraryPath);

// Removes the registration; having none is no failure.
Result removeRegistration();

} // namespace wardpage
