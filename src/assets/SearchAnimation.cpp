/*
 * A frame timer moves a counter that turns the artwork one step every few ticks; restart() sets
 * the counter back, while stop() leaves the ring at its present angle.
 */
#include "SearchAnimation.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "util/Clock.h"

#include <QTimer>

SearchAnimation::SearchAnimation(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setObjectName(QStringLiteral("SearchAnimation"));
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    m_art = AssetFactory::create(QStringLiteral("SearchAnimation"), this);
    m_art->setAcceptedMouseButtons(Qt::NoButton);
    m_timer = Clock::frameTimer(this);
    connect(m_timer, &QTimer::timeout, this, &SearchAnimation::advance);
}

void SearchAnimation::restart()
{
    m_frame = 0;
    turn();
    m_timer->start();
}

void SearchAnimation::stop()
{
    m_timer->stop();
}

bool SearchAnimation::isRunning() const
{
    return m_timer->isActive();
}

void SearchAnimation::setSize(const QSizeF& size)
{
    prepareGeometryChange();
    m_art->setSize(size);
    // The artwork turns about this point, so it has to follow every size change or the ring would
    // swing off centre.
    m_art->setTransformOriginPoint(size.width() / 2, size.height() / 2);
}

void SearchAnimation::advance()
{
    // The counter wraps after 24 ticks, one full turn: frame 7 is step 2, hence 90 degrees.
    m_frame = (m_frame + 1) % (STEPS * FRAMES_PER_STEP);
    turn();
}

void SearchAnimation::turn()
{
    m_art->setRotation(360.0 * step() / STEPS);
}

QRectF SearchAnimation::boundingRect() const
{
    return {QPointF(0, 0), m_art->size()};
}
