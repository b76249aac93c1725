#pragma once

#include "DetMath.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <algorithm>

// Small drawing helpers that keep to arithmetic the rasterizer reproduces exactly.
namespace Draw {

// An ellipse of radii rx, ry turned by the angle (given by its cosine and sine), from four
// cubic curves.
inline void ellipse(QPainterPath& path, QPointF c, double rx, double ry, double cs = 1,
                    double sn = 0)
{
    constexpr double k = 0.5522847498;
    // Overlapping items of one path must add up, not cut holes in each other.
    path.setFillRule(Qt::WindingFill);
    const auto at = [&](double x, double y) {
        return QPointF(c.x() + x * cs - y * sn, c.y() + x * sn + y * cs);
    };
    path.moveTo(at(rx, 0));
    path.cubicTo(at(rx, ry * k), at(rx * k, ry), at(0, ry));
    path.cubicTo(at(-rx * k, ry), at(-rx, ry * k), at(-rx, 0));
    path.cubicTo(at(-rx, -ry * k), at(-rx * k, -ry), at(0, -ry));
    path.cubicTo(at(rx * k, -ry), at(rx, -ry * k), at(rx, 0));
    path.closeSubpath();
}

inline void ellipseAt(QPainterPath& path, QPointF c, double rx, double ry, double angle)
{
    ellipse(path, c, rx, ry, DetMath::cos(angle), DetMath::sin(angle));
}

inline QPainterPath ellipse(QPointF c, double rx, double ry, double angle = 0)
{
    QPainterPath p;
    ellipseAt(p, c, rx, ry, angle);
    return p;
}

inline QColor shade(const QColor& c, double f, int alpha = 255)
{
    const auto ch = [f](int v) { return std::clamp(int(v * f + 0.5), 0, 255); };
    return QColor(ch(c.red()), ch(c.green()), ch(c.blue()), alpha);
}

inline QColor mix(const QColor& a, const QColor& b, double t, int alpha = 255)
{
    const auto ch = [t](int x, int y) { return std::clamp(int(x + (y - x) * t + 0.5), 0, 255); };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()), alpha);
}

inline QColor alpha(const QColor& c, int a)
{
    QColor out = c;
    out.setAlpha(a);
    return out;
}

} // namespace Draw
