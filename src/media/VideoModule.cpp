/*
 * Casts the loaded module to VideoBackend, giving null where that fails.
 */
#include "VideoBackend.h"
#include "core/ModuleLoader.h"

namespace VideoModule {

VideoBackend* backend()
{
    return qobject_cast<VideoBackend*>(ModuleLoader::load("osmira_video"));
}

} // namespace VideoModule
