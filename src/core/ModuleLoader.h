#pragma once

#include <QObject>
#include <QString>

namespace ModuleLoader {

// The root object of one of the application's loadable modules, looked for beside the binary
// (and on the library paths), then where the install rule puts it; null when neither loads,
// and then error, when given, says why.
QObject* load(const char* moduleName, QString* error = nullptr);

} // namespace ModuleLoader
