/*
 * Moves a bead along a bar, one position per timer tick. restart and step set the frame number,
 * and placeBead turns it into an x.
 */
#include "LoadingAnimation.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "util/Clock.h"

#include <QTimer>

LoadingAnimation::LoadingAnimation(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setObjectName(QStringLiteral("LoadingBarF"));
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    m_art = AssetFactory::create(QStringLiteral("LoadingBarF"), this);
    m_art->setAcceptedMouseButtons(Qt::NoButton);
    m_bead = m_art->part(QStringLiteral("bead"));
    // Read before the bead first moves, because this x serves as the margin at both ends.
    m_beadStart = m_bead->x();
    m_timer = Clock::frameTimer(this);
    connect(m_timer, &QTimer::timeout, this, &LoadingAnimation::step);
}

void LoadingAnimation::restart()
{
    m_frame = 0;
    placeBead();
    m_timer->start();
}

void LoadingAnimation::stop()
{
    m_timer->stop();
}

bool LoadingAnimation::isRunning() const
{
    return m_timer->isActive();
}

void LoadingAnimation::step()
{
    m_frame = (m_frame + 1) % FRAMES_PER_RUN;
    placeBead();
}

void LoadingAnimation::placeBead()
{
    const qreal run = m_art->width() - m_bead->width() - 2 * m_beadStart;
    // Dividing by 23 lets the last frame reach the end: with a bar of 100, a bead of 10 and a
    // start of 5, x runs from 5 to 85.
    m_bead->setX(m_beadStart + run * m_frame / (FRAMES_PER_RUN - 1));
}

qreal LoadingAnimation::width() const
{
    return m_art->width();
}

qreal LoadingAnimation::height() const
{
    return m_art->height();
}

QRectF LoadingAnimation::boundingRect() const
{
    return {QPointF(0, 0), m_art->size()};
}
