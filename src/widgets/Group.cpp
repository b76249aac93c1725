/*
 * Groups child items and clips them to an optional path, which also serves as the group's bounds
 * and shape.
 */
#include "Group.h"

namespace widgets {

Group::Group(const QString& name, QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setObjectName(name);
    setAcceptedMouseButtons(Qt::NoButton);
}

Group* Group::container(const QString& name, QGraphicsItem* parent)
{
    auto* group = new Group(name, parent);
    group->setFlag(ItemHasNoContents);
    return group;
}

void Group::setClipPath(const QPainterPath& clip)
{
    // Must come before m_clip changes, because boundingRect() is computed from it.
    prepareGeometryChange();
    m_clip = clip;
    // An empty path turns clipping off instead of hiding all children.
    setFlag(ItemClipsChildrenToShape, !m_clip.isEmpty());
}

QPainterPath Group::roundedRect(const QRectF& rect, qreal ellipse)
{
    QPainterPath path;
    // The ellipse is a diameter: 10 gives corner radii of 5.
    path.addRoundedRect(rect, ellipse / 2, ellipse / 2);
    return path;
}

} // namespace widgets
