/*
 * Tries a Qt plugin by its bare name first and by its installed path second, and hands back the
 * root object of the first that loads.
 */
#include "ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

namespace ModuleLoader {

QObject* load(const char* moduleName, QString* error)
{
    const QString name = QString::fromLatin1(moduleName);
    QPluginLoader besideBinary(name);
    if (QObject* found = besideBinary.instance())
        return found;
    // The install folder is resolved against the executable's own folder, not the working
    // directory, so it does not matter where the program is started from.
    const QDir installed(QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("../" OSMIRA_MODULE_INSTALL_DIR)));
    QPluginLoader whereInstalled(installed.filePath(name));
    if (QObject* found = whereInstalled.instance())
        return found;
    // The message is that of the first attempt, even though the second has failed too by now.
    if (error)
        *error = besideBinary.errorString();
    return nullptr;
}

} // namespace ModuleLoader
