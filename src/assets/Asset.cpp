#include "Asset.h"

#include <QPainter>
#include <QSvgRenderer>

Asset::Asset(std::shared_ptr<QSvgRenderer> renderer, const QString& element, QGraphicsItem* parent)
    : Pressable(parent)
    , m_renderer(std::move(renderer))
    , m_element(element)
{
    m_sourceBounds = m_element.isEmpty() ? m_renderer->viewBoxF() : elementBounds(m_element);
    m_size = m_sourceBounds.size();
    // Rendering the SVG is the costly part of a frame; most assets stay still while others fade.
    setCacheMode(DeviceCoordinateCache);
}

Asset::~Asset()
{
    // Qt 6.4 leaves the record of an item's pixmap cache behind unless the cache is switched off.
    setCacheMode(NoCache);
}

QRectF Asset::boundingRect() const
{
    return {QPointF(0, 0), m_size};
}

void Asset::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_element.isEmpty()) {
        m_renderer->render(painter, m_element, boundingRect());
        return;
    }
    // Once parts are split off, only the artwork's "body" group is drawn here; the parts draw
    // themselves. An artwork without a body is drawn whole.
    if (m_parts.isEmpty() || !m_renderer->elementExists(BODY)) {
        m_renderer->render(painter, boundingRect());
        return;
    }
    m_renderer->render(painter, BODY, mapFromSource(elementBounds(BODY)));
}

QRectF Asset::elementBounds(const QString& id) const
{
    return m_renderer->transformForElement(id).mapRect(m_renderer->boundsOnElement(id));
}

QRectF Asset::mapFromSource(const QRectF& source) const
{
    const qreal sx = m_sourceBounds.width() > 0 ? m_size.width() / m_sourceBounds.width() : 1;
    const qreal sy = m_sourceBounds.height() > 0 ? m_size.height() / m_sourceBounds.height() : 1;
    return {(source.x() - m_sourceBounds.x()) * sx, (source.y() - m_sourceBounds.y()) * sy,
            source.width() * sx, source.height() * sy};
}

QSizeF Asset::naturalSize() const
{
    return m_sourceBounds.size();
}

void Asset::setSize(const QSizeF& size)
{
    if (size == m_size)
        return;
    prepareGeometryChange();
    m_size = size;
    for (auto it = m_parts.cbegin(); it != m_parts.cend(); ++it)
        placePart(it.value());
    update();
}

bool Asset::hasPart(const QString& name) const
{
    return m_parts.contains(name) || m_renderer->elementExists(name);
}

Asset* Asset::part(const QString& name)
{
    if (auto it = m_parts.constFind(name); it != m_parts.cend())
        return it.value();
    if (!m_renderer->elementExists(name))
        return nullptr;
    auto* p = new Asset(m_renderer, name, this);
    p->setObjectName(name);
    placePart(p);
    m_parts.insert(name, p);
    update();
    return p;
}

void Asset::placePart(Asset* p)
{
    const QRectF target = mapFromSource(p->m_sourceBounds);
    p->setPos(target.topLeft());
    p->setSize(target.size());
}
