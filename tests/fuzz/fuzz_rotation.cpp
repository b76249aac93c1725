#include "FuzzTarget.h"
#include "media/rotation/RotationDescription.h"
#include "util/ContentLimits.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

// A rotation description as the rotation viewer reads it: its settings and frame list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (const auto description = RotationDescription::parse(FuzzTarget::bytes(data, size))) {
        if (description->frames.size() > ContentLimits::MAX_ROTATION_FRAMES)
            qFatal("more frames than the limit");
        (void)RotationDescription::readNumber(description->title);
    }
    return 0;
}
