#pragma once

#include <QString>

class VideoOwner;

// The screen over which an image view plays a structure's animation: the shell, which lays the
// player over everything, dimmed.
class AnimationHost
{
public:
    // Plays the video (a file of the animations folder); owner hears closeVideo() when the
    // student closes the player.
    virtual void openAnimation(const QString& aniURL, VideoOwner* owner) = 0;
    // Lays the open player out again for the stage as it is now.
    virtual void relayoutAnimation() = 0;
    // The player goes without telling its owner: the owner is going.
    virtual void dropAnimation(const VideoOwner* owner) = 0;

protected:
    ~AnimationHost() = default;
};
