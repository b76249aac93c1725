#pragma once

// What owns an animation player: an overlay's owner hears that it was closed and removes it; an
// embedded player's owner hears whenever a video is ready or starts playing.
class VideoOwner
{
public:
    virtual void closeVideo() {}
    virtual void enableButtons() {}

protected:
    ~VideoOwner() = default;
};
