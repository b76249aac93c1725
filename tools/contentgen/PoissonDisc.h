#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

class Rng;

// Points spread over a box as cells and nuclei lie in tissue: no two closer than the spacing,
// no gap wider than twice it, and no rows, columns or lattice directions (Bridson's
// dart throwing from an active list).
class PoissonDisc
{
public:
    // Tries this many candidates round a point before it leaves the active list.
    static constexpr int CANDIDATES = 20;

    // At most limit points.
    static QList<QPointF> fill(const QRectF& box, double spacing, int limit, Rng& rng);
};
