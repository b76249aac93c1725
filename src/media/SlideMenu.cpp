/*
 * Turns the pointer's leaving of an unpainted area, sized by its owner, into the left signal.
 */
#include "SlideMenu.h"

SlideMenu::SlideMenu(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setObjectName(QStringLiteral("slideMenu"));
    setAcceptHoverEvents(true);
}

void SlideMenu::setArea(const QRectF& area)
{
    prepareGeometryChange();
    m_area = area;
}

void SlideMenu::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    Q_EMIT left();
}
