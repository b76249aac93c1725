#pragma once

#include "core/AnimationHost.h"
#include "core/VideoOwner.h"

#include <QObject>

class MoviePlayBack;
class QGraphicsObject;

// The animation player that image views open over the shell: laid over everything, dimmed,
// until the student closes it; then the view that opened it hears closeVideo().
class AnimationOverlay : public QObject, public AnimationHost, public VideoOwner
{
    Q_OBJECT

public:
    // host: the screen the player covers, which owns it.
    explicit AnimationOverlay(QGraphicsObject* host);
    ~AnimationOverlay() override;

    void openAnimation(const QString& aniURL, VideoOwner* owner) override;
    void relayoutAnimation() override;
    void dropAnimation(const VideoOwner* owner) override;
    void closeVideo() override;

    MoviePlayBack* player() const { return m_player; }
    bool isOpen() const { return m_owner != nullptr; }

private:
    QGraphicsObject* m_host;
    MoviePlayBack* m_player;
    VideoOwner* m_owner = nullptr;
};
