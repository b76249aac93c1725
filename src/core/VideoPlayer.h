#pragma once

#include <QString>

class QGraphicsObject;
class VideoOwner;

// What an activity that embeds a video needs of the animation player it is handed.
class VideoPlayer
{
public:
    virtual QGraphicsObject* playerView() = 0;
    virtual void setReturnObject(VideoOwner* owner) = 0;
    virtual void loadURL(const QString& aniURL) = 0;
    virtual void resizeVideo() = 0;

protected:
    ~VideoPlayer() = default;
};
