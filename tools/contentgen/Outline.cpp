/*
 * Turns rings of points into closed smooth curves, stored as cubic segments rounded to one
 * decimal. The painter path and the SVG text are both built from these segments, so they describe
 * the same shape. The unrounded input points are kept separately as samples.
 */
#include "Outline.h"

#include <cmath>

namespace {

QPointF snapped(const QPointF& p)
{
    return {Outline::snap(p.x()), Outline::snap(p.y())};
}

QString number(double v)
{
    return QString::number(v, 'f', 1);
}

} // namespace

double Outline::snap(double v)
{
    // Halves round upwards, also below zero: -0.25 becomes -0.2.
    return std::floor(v * 10 + 0.5) / 10;
}

void Outline::addRing(const QList<QPointF>& ring)
{
    const qsizetype n = ring.size();
    if (n < 3)
        return;
    Ring out;
    out.start = snapped(ring.first());
    for (qsizetype i = 0; i < n; ++i) {
        // Catmull-Rom tangents: each control point lies a sixth of the neighbours' chord from its
        // end point. Indices wrap, so the last segment ends at the start; adding n keeps i - 1
        // from going negative.
        const QPointF& p0 = ring.at((i + n - 1) % n);
        const QPointF& p1 = ring.at(i);
        const QPointF& p2 = ring.at((i + 1) % n);
        const QPointF& p3 = ring.at((i + 2) % n);
        out.segments.append(
            {snapped(p1 + (p2 - p0) / 6), snapped(p2 - (p3 - p1) / 6), snapped(p2)});
    }
    m_rings.append(out);
    for (const QPointF& p : ring)
        m_samples.append(p);
}

void Outline::add(const Outline& other)
{
    m_rings.append(other.m_rings);
    m_samples.append(other.m_samples);
}

QPainterPath Outline::path() const
{
    QPainterPath p;
    // Overlapping rings of the same direction merge; the default odd-even rule would leave holes.
    p.setFillRule(Qt::WindingFill);
    for (const Ring& ring : m_rings) {
        p.moveTo(ring.start);
        for (const Segment& s : ring.segments)
            p.cubicTo(s.c1, s.c2, s.to);
        p.closeSubpath();
    }
    return p;
}

QString Outline::svgData() const
{
    QString d;
    for (const Ring& ring : m_rings) {
        d += QStringLiteral("M%1 %2").arg(number(ring.start.x()), number(ring.start.y()));
        for (const Segment& s : ring.segments) {
            d += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                     .arg(number(s.c1.x()), number(s.c1.y()), number(s.c2.x()), number(s.c2.y()),
                          number(s.to.x()), number(s.to.y()));
        }
        d += QLatin1Char('Z');
    }
    return d;
}

QRectF Outline::bounds() const
{
    return path().boundingRect();
}
