/*
 * Scatters random points in a box, no two closer than the spacing, by growing outwards from one
 * random start. A grid of point indices keeps each distance check local, and a list of active
 * points holds those that may still gain neighbours. An empty box or a spacing or limit of zero or
 * less gives no points.
 */
#include "PoissonDisc.h"

#include "DetMath.h"
#include "Rng.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

QList<QPointF> PoissonDisc::fill(const QRectF& box, double spacing, int limit, Rng& rng)
{
    QList<QPointF> points;
    if (box.isEmpty() || spacing <= 0 || limit <= 0)
        return points;
    // One point at most per grid cell of side spacing / sqrt 2.
    const double cell = spacing / std::sqrt(2.0);
    const int cols = int(std::ceil(box.width() / cell)) + 1;
    const int rows = int(std::ceil(box.height() / cell)) + 1;
    // Multiplied as doubles, since the product could overflow an int. Too fine a grid gives an
    // empty list, not a coarser fill.
    if (double(cols) * rows > 4e6)
        return points;
    std::vector<int> grid(size_t(cols) * size_t(rows), -1);
    const auto slot = [&](const QPointF& p) {
        const int cx = std::clamp(int((p.x() - box.left()) / cell), 0, cols - 1);
        const int cy = std::clamp(int((p.y() - box.top()) / cell), 0, rows - 1);
        return std::pair(cx, cy);
    };
    const auto free = [&](const QPointF& p) {
        const auto [cx, cy] = slot(p);
        // Two cells each way suffice: points three cells apart are at least 1.41 spacings away.
        for (int y = std::max(0, cy - 2); y <= std::min(rows - 1, cy + 2); ++y) {
            for (int x = std::max(0, cx - 2); x <= std::min(cols - 1, cx + 2); ++x) {
                const int k = grid[size_t(y) * size_t(cols) + size_t(x)];
                if (k < 0)
                    continue;
                const QPointF d = points.at(k) - p;
                if (d.x() * d.x() + d.y() * d.y() < spacing * spacing)
                    return false;
            }
        }
        return true;
    };
    const auto add = [&](const QPointF& p) {
        const auto [cx, cy] = slot(p);
        grid[size_t(cy) * size_t(cols) + size_t(cx)] = int(points.size());
        points.append(p);
    };
    add(rng.in(box));
    QList<int> active{0};
    // Reaching the limit first can leave parts of the box bare, as growth spreads from the start.
    while (!active.isEmpty() && points.size() < limit) {
        const int pick = int(rng.below(int(active.size())));
        const QPointF from = points.at(active.at(pick));
        bool placed = false;
        for (int k = 0; k < CANDIDATES && !placed; ++k) {
            const double a = rng.range(0, 2 * DetMath::pi);
            const double r = spacing * rng.range(1.0, 2.0);
            const QPointF p = from + QPointF(DetMath::cos(a), DetMath::sin(a)) * r;
            if (!box.contains(p) || !free(p))
                continue;
            // Must come before add(), while size() is still the new point's index.
            active.append(int(points.size()));
            add(p);
            placed = true;
        }
        // A point retires only when all its candidates fail, so each pass either adds a point or
        // drops one and the loop ends.
        if (!placed)
            active.removeAt(pick);
    }
    return points;
}
