/*
 * Reports a click when a left press and its release both land on the artwork's bounding rectangle;
 * the child asset does the drawing.
 */
#include "ClickButton.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>

ClickButton::ClickButton(const QString& artwork, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_artwork(AssetFactory::create(artwork, this))
{
    setReacting(true);
}

QRectF ClickButton::boundingRect() const
{
    return m_artwork ? m_artwork->boundingRect() : QRectF();
}

void ClickButton::setReacting(bool reacting)
{
    m_reacting = reacting;
    setAcceptedMouseButtons(reacting ? Qt::LeftButton : Qt::NoButton);
    if (reacting)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void ClickButton::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Only an accepted press makes this item the mouse grabber, and without that no release would
    // arrive.
    event->setAccepted(m_reacting);
}

void ClickButton::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // A button switched off between press and release stays silent.
    if (m_reacting && boundingRect().contains(event->pos()))
        Q_EMIT clicked();
}
