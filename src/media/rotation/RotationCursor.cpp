/*
 * Two hand pictures stay loaded as children, and switching between them only toggles visibility,
 * so exactly one is shown once the constructor has run.
 */
#include "RotationCursor.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"

RotationCursor::RotationCursor(QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_open(AssetFactory::create(QStringLiteral("RotationOpenHand"), this))
    , m_closed(AssetFactory::create(QStringLiteral("RotationClosedHand"), this))
{
    setObjectName(QStringLiteral("cursor_mc"));
    setAcceptedMouseButtons(Qt::NoButton);
    // The hands draw themselves.
    setFlag(ItemHasNoContents);
    m_open->setObjectName(QStringLiteral("open_mc"));
    m_closed->setObjectName(QStringLiteral("close_mc"));
    for (Asset* hand : {m_open, m_closed}) {
        hand->setAcceptedMouseButtons(Qt::NoButton);
        hand->setCacheMode(DeviceCoordinateCache);
        // Centred on this item's origin, which lets moveTo place the centre with setPos alone: a
        // hand 40 wide starts at x -20.
        hand->setPos(-hand->width() / 2, -hand->height() / 2);
    }
    showOpen();
}

void RotationCursor::showOpen()
{
    m_open->show();
    m_closed->hide();
}

void RotationCursor::showClosed()
{
    m_open->hide();
    m_closed->show();
}

bool RotationCursor::isClosed() const
{
    // Asked relative to this item, so the answer holds even while the whole cursor is hidden.
    return m_closed->isVisibleTo(this);
}

void RotationCursor::moveTo(const QPointF& point)
{
    setPos(point);
}
