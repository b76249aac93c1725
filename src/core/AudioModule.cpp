#include "AudioBackend.h"
#include "core/ModuleLoader.h"

namespace AudioModule {

AudioBackend* backend()
{
    return qobject_cast<AudioBackend*>(ModuleLoader::load("osmira_audio"));
}

} // namespace AudioModule
