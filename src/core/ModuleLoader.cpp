#include "ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

namespace ModuleLoader {

QObject* load(const char* moduleName)
{
    const QString name = QString::fromLatin1(moduleName);
    if (QObject* found = QPluginLoader(name).instance())
        return found;
    const QDir installed(QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("../" OSMIRA_MODULE_INSTALL_DIR)));
    return QPluginLoader(installed.filePath(name)).instance();
}

} // namespace ModuleLoader
