#include "AudioBackend.h"
#include "core/ModuleLoader.h"

#include <cstdio>

namespace AudioModule {
namespace {

AudioBackend* find()
{
    QString error;
    if (auto* found = qobject_cast<AudioBackend*>(ModuleLoader::load("osmira_audio", &error)))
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
