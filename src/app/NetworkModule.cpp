#include "HttpBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

namespace NetworkModule {
namespace {

constexpr auto MODULE_NAME = "osmira_network";

HttpBackend* load(const QString& fileName)
{
    QPluginLoader loader(fileName);
    return qobject_cast<HttpBackend*>(loader.instance());
}

} // namespace

HttpBackend* backend()
{
    // Beside the binary (and on the library paths), else where the install rule puts it.
    if (HttpBackend* found = load(QString::fromLatin1(MODULE_NAME)))
        return found;
    const QDir installed(QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("../" OSMIRA_MODULE_INSTALL_DIR)));
    return load(installed.filePath(QString::fromLatin1(MODULE_NAME)));
}

} // namespace NetworkModule
