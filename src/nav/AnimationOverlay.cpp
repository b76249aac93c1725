#include "AnimationOverlay.h"

#include "media/MoviePlayBack.h"

namespace {

// In front of every page and dialog of the shell.
constexpr qreal OVERLAY_Z = 2000;

} // namespace

AnimationOverlay::AnimationOverlay(QGraphicsObject* host)
    : QObject(host)
    , m_host(host)
    , m_player(new MoviePlayBack(host))
{
    m_player->setObjectName(QStringLiteral("imageVideo_mc"));
    m_player->setAlone(true);
    m_player->setReturnObject(this);
    m_player->setZValue(OVERLAY_Z);
    m_player->hide();
}

AnimationOverlay::~AnimationOverlay() = default;

void AnimationOverlay::openAnimation(const QString& aniURL, VideoOwner* owner)
{
    m_owner = owner;
    m_player->setPos(0, 0);
    m_player->show();
    m_player->resizeVideo();
    m_player->loadURL(aniURL);
}

void AnimationOverlay::relayoutAnimation()
{
    if (m_owner)
        m_player->resizeVideo();
}

void AnimationOverlay::dropAnimation(const VideoOwner* owner)
{
    if (owner != m_owner)
        return;
    m_owner = nullptr;
    m_player->hide();
}

void AnimationOverlay::closeVideo()
{
    m_player->hide();
    if (VideoOwner* owner = std::exchange(m_owner, nullptr))
        owner->closeVideo();
}
