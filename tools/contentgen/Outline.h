#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

// A closed smooth shape made of cubic curves through a ring of points, with every coordinate
// on a 0.1 grid. The painter fills exactly this shape and the artwork writes exactly this
// shape, so the hotspot covers the painted structure.
class Outline
{
public:
    // Adds a closed curve through the points (Catmull-Rom).
    void addRing(const QList<QPointF>& ring);
    void add(const Outline& other);

    bool isEmpty() const { return m_rings.isEmpty(); }
    QPainterPath path() const;
    QString svgData() const;
    QRectF bounds() const;
    QList<QPointF> samples() const { return m_samples; }

    static double snap(double v);

private:
    struct Segment
    {
        QPointF c1;
        QPointF c2;
        QPointF to;
    };
    struct Ring
    {
        QPointF start;
        QList<Segment> segments;
    };
    QList<Ring> m_rings;
    QList<QPointF> m_samples;
};
