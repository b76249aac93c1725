/*
 * Lends a single movie player to one view at a time, remembered in m_owner while the animation is
 * open. It ends when that view drops it or when closeVideo() is called, which also tells the view.
 */
#include "AnimationOverlay.h"

#include "media/MoviePlayBack.h"

AnimationOverlay::AnimationOverlay(QGraphicsObject* host)
    : QObject(host)
    , m_host(host)
    , m_player(new MoviePlayBack(host))
{
    m_player->setObjectName(QStringLiteral("imageVideo_mc"));
    m_player->setAlone(true);
    m_player->setReturnObject(this);
    m_player->hide();
}

AnimationOverlay::~AnimationOverlay() = default;

void AnimationOverlay::openAnimation(const QString& aniURL, VideoOwner* owner)
{
    m_owner = owner;
    // Re-attached, so that it comes in front of every page and dialog of the shell.
    m_player->setParentItem(nullptr);
    m_player->setParentItem(m_host);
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
    // A view whose animation was replaced by another view's must not close the newer one.
    if (owner != m_owner)
        return;
    m_owner = nullptr;
    m_player->hide();
}

void AnimationOverlay::closeVideo()
{
    m_player->hide();
    // m_owner is cleared before the call, so an owner that opens another animation from its
    // closeVideo() keeps it.
    if (VideoOwner* owner = std::exchange(m_owner, nullptr))
        owner->closeVideo();
}
