#pragma once

#include <QGraphicsObject>

// What the pointer can roll over of one structure: its shape, its label and its leader line. The
// image view reveals the structure while the pointer is over any of them.
class HotspotPart : public QGraphicsObject
{
    Q_OBJECT

public:
    using QGraphicsObject::QGraphicsObject;

Q_SIGNALS:
    void rollOver(const QString& id);
    void rollOut(const QString& id);
};
