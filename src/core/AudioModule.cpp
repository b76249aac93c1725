#include "AudioBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>
#include <cstdio>

namespace AudioModule {
namespace {

constexpr auto MODULE_NAME = "osmira_audio";

AudioBackend* load(const QString& fileName, QString* error)
{
    QPluginLoader loader(fileName);
    auto* found = qobject_cast<AudioBackend*>(loader.instance());
    if (!found && error->isEmpty())
        *error = loader.errorString();
    return found;
}

AudioBackend* find()
{
    // Beside the binary (and on the library paths), else where the install rule puts it.
    QString error;
    if (AudioBackend* found = load(QString::fromLatin1(MODULE_NAME), &error))
        return found;
    const QDir installed(QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("../" OSMIRA_MODULE_INSTALL_DIR)));
    if (AudioBackend* found = load(installed.filePath(QString::fromLatin1(MODULE_NAME)), &error))
        return found;
    reportProblem(QStringLiteral("the audio module cannot be loaded: ") + error);
    return nullptr;
}

} // namespace

AudioBackend* backend()
{
    // The plugin instance lives as long as the process; looking for it again would only repeat
    // the failure.
    static AudioBackend* const found = find();
    return found;
}

void reportProblem(const QString& problem)
{
    static bool reported = false;
    if (std::exchange(reported, true))
        return;
    std::fprintf(stderr, "osmira: no sound: %s\n", qPrintable(problem));
    std::fflush(stderr);
}

} // namespace AudioModule
