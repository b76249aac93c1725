/*
 * Ties one artwork hotspot to its hs element and draws nothing itself; a child shape does the
 * drawing. The item filters its children's events, so pointer events on the shape end here and
 * leave as signals carrying the hotspot's id.
 */
#include "HotspotItem.h"

#include "image/HotspotLabel.h"
#include "image/HotspotShape.h"
#include "image/LeaderLine.h"
#include "util/Xml.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>

HotspotItem::HotspotItem(std::shared_ptr<const Artwork> artwork, qsizetype hotspotIndex,
                         const QDomElement& element, QGraphicsItem* parent)
    : HotspotPart(parent)
    , m_artwork(std::move(artwork))
    , m_index(hotspotIndex)
    , m_element(element)
    , m_text(Xml::firstText(element))
{
    setFlag(ItemHasNoContents);
    setObjectName(hotspot().itemName);
    if (hotspot().shape) {
        // The parameter was moved from in the initialiser list, so the member is passed on. The
        // shape takes no mouse buttons until setInteractive(true).
        m_shape = new HotspotShape(m_artwork, m_index, this);
        m_shape->setAcceptedMouseButtons(Qt::NoButton);
    }
    setFiltersChildEvents(true);
}

const Artwork::Hotspot& HotspotItem::hotspot() const
{
    return m_artwork->hotspots().at(m_index);
}

void HotspotItem::setInteractive(bool interactive)
{
    // Stored even without a shape, because sceneEventFilter() tests it as well.
    m_interactive = interactive;
    if (!m_shape)
        return;
    m_shape->setAcceptHoverEvents(interactive);
    m_shape->setAcceptedMouseButtons(interactive ? Qt::LeftButton : Qt::NoButton);
    if (interactive)
        m_shape->setCursor(Qt::PointingHandCursor);
    else
        m_shape->unsetCursor();
}

bool HotspotItem::sceneEventFilter(QGraphicsItem* watched, QEvent* event)
{
    // Returning false lets the event go on to its target; true below consumes it before the
    // shape's own handlers run.
    if (watched != m_shape || !m_interactive)
        return false;
    const QString hsId = id();
    switch (event->type()) {
    case QEvent::GraphicsSceneHoverEnter:
        Q_EMIT rollOver(hsId);
        return true;
    case QEvent::GraphicsSceneHoverLeave:
        Q_EMIT rollOut(hsId);
        return true;
    case QEvent::GraphicsSceneMousePress:
        Q_EMIT pressed(hsId);
        return true;
    case QEvent::GraphicsSceneMouseDoubleClick:
        // The second press of a double-click arrives only as this event: it presses again first.
        Q_EMIT pressed(hsId);
        Q_EMIT doubleClicked(hsId);
        return true;
    default:
        return false;
    }
}
