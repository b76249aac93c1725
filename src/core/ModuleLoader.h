#pragma once

#include <QObject>

namespace ModuleLoader {

// The root object of one of the application's loadable modules, looked for beside the binary
// (and on the library paths), then where the install rule puts it; null when neither loads.
QObject* load(const char* moduleName);

} // namespace ModuleLoader
