#pragma once

#include <QString>

// The screen over which an image view opens the 360-degree rotation of its image: the shell,
// which lays the rotation player over everything, dimmed.
class RotationHost
{
public:
    // Opens the rotation listed for the image; an image without one opens nothing.
    virtual void openRotation(const QString& imageId) = 0;

protected:
    ~RotationHost() = default;
};
