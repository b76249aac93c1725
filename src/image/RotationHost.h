#pragma once

#include <QString>

// The screen that an image viewer's rotation button opens the image's rotation over.
class RotationHost
{
public:
    virtual ~RotationHost() = default;
    // Opens the rotation listed for the image; an image without one opens nothing.
    virtual void openRotation(const QString& imageId) = 0;
};
