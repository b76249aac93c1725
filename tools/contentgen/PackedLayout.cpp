/*
 * Fills a specimen with neighbouring regions, one for each structure, or two for a pair. Every
 * region starts as a site; a site's reach along 48 rays, up to the specimen's edge or a nearer
 * site, gives its cell. The cell is pulled back by a groove, usually pressed towards a typical
 * form, and made into a ring that shapeOf measures. All sites, fillers included, must stand before
 * the first cell is measured, since a later one would take ground from it. The helpers share one
 * Rng, so the order of calls decides the layout.
 */
#include "PackedLayout.h"

#include "DetMath.h"
#include "PictureLayout.h"
#include "Raster.h"
#include "Rng.h"

#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace {

// Rays per cell, 7.5 degrees apart. Keep the count even: serrate pulls in the odd rays, and an odd
// count would leave two unpulled neighbours where the ring closes.
constexpr int directions = 48;

// A seed of the partition. cs and sn must form a unit vector, as the projections on them do not
// normalise. Both sites of a pair carry the same owner, which is how place finds them.
struct Site
{
    QPointF p;
    double cs = 1, sn = 0; // the long axis
    double stretch = 1;    // how much longer than wide the cell grows
    double weight = 1;     // how far the cell reaches
    int owner = -1;        // structure index, or -1 for unlabelled tissue
};

struct Grain
{
    double stretch;
    double weight;
    bool withGrain; // lies along the specimen's grain (muscles, long bones, vessels)
    double spread;  // angle jitter about the grain
};

// Base values that addSite then varies: a Tube's 6.0 is scaled by 0.85 to 1.15, so its stretch
// ends up between 5.1 and 6.9.
Grain grainOf(Kind::Shape shape)
{
    switch (shape) {
    case Kind::Shape::Long:
        return {3.2, 1.1, true, 0.3};
    case Kind::Shape::Fusiform:
        return {2.6, 1.25, true, 0.3};
    case Kind::Shape::Tube:
        return {6.0, 0.8, true, 0.8};
    case Kind::Shape::Plate:
        return {1.4, 1.35, false, 0};
    case Kind::Shape::Small:
        return {1.1, 0.8, false, 0};
    case Kind::Shape::Hole:
        return {1.1, 0.9, false, 0};
    default:
        return {1.25, 1.1, false, 0};
    }
}

// Turns the offset into the site's axes and weighs the two parts so that lines of equal distance
// are ellipses, stretch times as long as wide. With stretch 4 and weight 1, a point 20 away along
// the axis counts as 10, and one 20 away across it as 40. Dividing by weight lets a heavier site
// hold ground farther out.
double metric(const Site& s, const QPointF& q)
{
    const double dx = q.x() - s.p.x(), dy = q.y() - s.p.y();
    const double u = dx * s.cs + dy * s.sn;
    const double v = -dx * s.sn + dy * s.cs;
    const double k = s.stretch;
    return std::sqrt(u * u / k + v * v * k) / s.weight;
}

// Gives the index of a site, not of a structure. A tie goes to the earlier site, and the list must
// not be empty, or the 0 returned refers to nothing.
int ownerAt(const QList<Site>& sites, const QPointF& q)
{
    int best = 0;
    double bestD = 1e300;
    for (int i = 0; i < sites.size(); ++i) {
        const double d = metric(sites.at(i), q);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

// The specimen's inside distance, at half resolution.
class Depth
{
public:
    Depth(const Outline& specimen, int width, int height)
    {
        QTransform half;
        half.scale(0.5, 0.5);
        const QRect rect(0, 0, (width + 1) / 2, (height + 1) / 2);
        m_plane = Raster::insideDistance(Raster::coverage(half.map(specimen.path()), rect));
    }
    // The plane is half size, so coordinates are halved going in and the distance doubled coming
    // out; callers stay in picture units.
    double at(const QPointF& p) const { return 2.0 * m_plane.sample(p.x() * 0.5, p.y() * 0.5); }

private:
    Raster::Plane m_plane;
};

// Draws up to 200 random points and takes the first that is deep enough. When none is, the deepest
// one drawn is returned, so the result can be shallower than least.
QPointF inside(const QRectF& box, const Depth& depth, double least, Rng& rng)
{
    QPointF best = box.center();
    double bestDepth = -1;
    for (int i = 0; i < 200; ++i) {
        const QPointF p = rng.in(box);
        const double d = depth.at(p);
        if (d >= least)
            return p;
        if (d > bestDepth) {
            bestDepth = d;
            best = p;
        }
    }
    return best;
}

// The point nearest to p that lies at least least inside the specimen, searched within radius;
// the deepest point there when none does.
QPointF nearestInside(const QPointF& p, const Depth& depth, double least, double radius)
{
    if (depth.at(p) >= least)
        return p;
    QPointF best = p, deepest = p;
    double bestDistance = 1e300, bestDepth = depth.at(p);
    // A radius of 90 is probed in steps of 4.5; below 40 the step stays 2.
    const double step = std::max(2.0, radius / 20);
    for (double dy = -radius; dy <= radius; dy += step) {
        for (double dx = -radius; dx <= radius; dx += step) {
            const QPointF q = p + QPointF(dx, dy);
            const double d = depth.at(q);
            const double r = dx * dx + dy * dy;
            if (d >= least && r < bestDistance) {
                bestDistance = r;
                best = q;
            }
            if (d > bestDepth) {
                bestDepth = d;
                deepest = q;
            }
        }
    }
    return bestDistance < 1e300 ? best : deepest;
}

// Of a few candidates, the one farthest from the sites placed so far.
QPointF spread(const QList<Site>& sites, const QRectF& box, const Depth& depth, double least,
               Rng& rng, double grain, double stretch, const QPointF* near = nullptr,
               double nearRadius = 0)
{
    QPointF best;
    double bestScore = -1;
    for (int c = 0; c < 24; ++c) {
        QPointF p;
        if (near) {
            const QRectF around(near->x() - nearRadius, near->y() - nearRadius, 2 * nearRadius,
                                2 * nearRadius);
            p = inside(around.intersected(box), depth, least, rng);
        } else {
            p = inside(box, depth, least, rng);
        }
        // The score is the distance to the closest obstacle, the specimen's edge counting 1.6
        // times its distance. With no sites yet, the deepest candidate wins.
        double score = std::min(1.6 * depth.at(p), 1e9);
        const double cs = DetMath::cos(grain), sn = DetMath::sin(grain);
        for (const Site& s : sites) {
            const double dx = p.x() - s.p.x(), dy = p.y() - s.p.y();
            // With a stretch of 2, a gap of 100 counts as 71 along the grain and 141 across it.
            // Sites therefore settle farther apart along the grain, which leaves room for long
            // cells.
            const double u = dx * cs + dy * sn, v = -dx * sn + dy * cs;
            score = std::min(score, std::sqrt(u * u / stretch + v * v * stretch));
        }
        if (score > bestScore) {
            bestScore = score;
            best = p;
        }
    }
    return best;
}

// Radius of the cell of site i in each direction, inside the specimen.
QList<double> cellRadii(const QList<Site>& sites, int i, const Depth& depth, double margin,
                        double step, double reach)
{
    // Each ray ends at the first tested point that is too shallow or belongs to another site;
    // ground of the same cell beyond that is left out. Radius k belongs to direction k, as ringOf
    // expects.
    QList<double> radii;
    const Site& s = sites.at(i);
    for (int k = 0; k < directions; ++k) {
        const double phi = 2 * DetMath::pi * k / directions;
        const QPointF dir(DetMath::cos(phi), DetMath::sin(phi));
        const auto mine = [&](double t) {
            const QPointF q = s.p + dir * t;
            return depth.at(q) >= margin && ownerAt(sites, q) == i;
        };
        double t = 0;
        while (t < reach && mine(t + step))
            t += step;
        // The border lies between the last step inside and the next. Six halvings narrow it to
        // step / 64, and the inner end is kept.
        double lo = t, hi = t + step;
        for (int b = 0; b < 6; ++b) {
            const double mid = (lo + hi) / 2;
            (mine(mid) ? lo : hi) = mid;
        }
        radii.append(lo);
    }
    return radii;
}

QList<QPointF> ringOf(const QPointF& centre, const QList<double>& radii)
{
    QList<QPointF> ring;
    for (int k = 0; k < radii.size(); ++k) {
        const double phi = 2 * DetMath::pi * k / radii.size();
        ring.append(centre + QPointF(DetMath::cos(phi), DetMath::sin(phi)) * radii.at(k));
    }
    return ring;
}

// The cell pulled back from its neighbours by the groove, its corners rounded.
QList<double> groove(const QList<double>& radii, double gap)
{
    const qsizetype n = radii.size();
    QList<double> pulled;
    // At least 35 percent of a radius remains, so a thin part never turns negative: with a gap of
    // 3.5, 10 becomes 6.5, and 4 becomes 1.4 instead of 0.5.
    for (const double r : radii)
        pulled.append(std::max(r * 0.35, r - gap));
    QList<double> out = pulled;
    for (int pass = 0; pass < 2; ++pass) {
        const QList<double> before = out;
        for (qsizetype k = 0; k < n; ++k) {
            const double smoothR =
                (before.at((k + n - 1) % n) + 2 * before.at(k) + before.at((k + 1) % n)) / 4;
            // Smoothing may only cut, so the groove stays open. A spike of 20 between two 10s
            // drops to 15; a dip of 10 between two 20s stays 10 although the average is 15.
            out[k] = std::min(pulled.at(k), smoothR);
        }
    }
    return out;
}

// A rounded opening or knob of radius about r, a little irregular.
QList<QPointF> blob(const QPointF& centre, double r, double angle, Rng& rng)
{
    const double aspect = rng.range(0.62, 0.9);
    double amp[3], phase[3];
    for (int k = 0; k < 3; ++k) {
        amp[k] = rng.range(0.02, 0.07) / (k + 1);
        phase[k] = rng.range(0, 2 * DetMath::pi);
    }
    const double cs = DetMath::cos(angle), sn = DetMath::sin(angle);
    QList<QPointF> ring;
    for (int i = 0; i < 32; ++i) {
        const double phi = 2 * DetMath::pi * i / 32;
        // Waves of two, three and four crests dent the oval by at most about 13 percent. A single
        // crest would mostly shift it, so the count starts at two.
        double w = 1;
        for (int k = 0; k < 3; ++k)
            w += amp[k] * DetMath::cos((k + 2) * phi + phase[k]);
        const double x = DetMath::cos(phi) * r * w, y = DetMath::sin(phi) * r * aspect * w;
        ring.append(centre + QPointF(x * cs - y * sn, x * sn + y * cs));
    }
    return ring;
}

// Distance from p to the ring's straight sides, the last point joined to the first. It has no
// sign, so deepPoint, inward and tubeIn test separately whether a point lies inside.
double nearestEdge(const QList<QPointF>& ring, const QPointF& p)
{
    double best = 1e300;
    for (qsizetype i = 0; i < ring.size(); ++i) {
        const QPointF a = ring.at(i), b = ring.at((i + 1) % ring.size());
        const QPointF ab = b - a, ap = p - a;
        const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
        const double t =
            len2 > 0 ? std::clamp((ap.x() * ab.x() + ap.y() * ab.y()) / len2, 0.0, 1.0) : 0.0;
        const QPointF d = p - (a + ab * t);
        best = std::min(best, d.x() * d.x() + d.y() * d.y());
    }
    return std::sqrt(best);
}

// The deepest of a few points between the site and the middle of its region.
QPointF deepPoint(const QList<QPointF>& ring, const QPointF& site)
{
    // A site can lie close to its region's edge, so the quarter points on the way to the ring's
    // average are tried for more room. The ring must not be empty, as the average divides by its
    // size.
    QPointF mean;
    for (const QPointF& p : ring)
        mean += p;
    mean /= double(ring.size());
    const QPolygonF poly(ring);
    QPointF best = site;
    double bestDepth = nearestEdge(ring, site);
    for (int i = 1; i <= 4; ++i) {
        const QPointF p = site + (mean - site) * (i / 4.0);
        // The average of a curved region can fall outside it, where distance to the edge is no
        // depth.
        if (!poly.containsPoint(p, Qt::OddEvenFill))
            continue;
        const double d = nearestEdge(ring, p);
        if (d > bestDepth) {
            bestDepth = d;
            best = p;
        }
    }
    return best;
}

// The point along the direction from p that is still well inside the ring.
QPointF inward(const QList<QPointF>& ring, const QPointF& from, const QPointF& to)
{
    // Steps back from to in tenths of the way, so the first hit is the farthest out with more than
    // 3 units of clearance. Failing that, from is returned.
    const QPolygonF poly(ring);
    for (int i = 0; i <= 10; ++i) {
        const QPointF p = to + (from - to) * (i / 10.0);
        if (poly.containsPoint(p, Qt::OddEvenFill) && nearestEdge(ring, p) > 3)
            return p;
    }
    return from;
}

// A vessel, nerve or duct: a gently bent tube along the cell's long axis, well inside it.
QList<QPointF> tubeIn(const QList<QPointF>& cell, const Site& site, double scale, Rng& rng)
{
    const QPolygonF poly(cell);
    const QPointF core = deepPoint(cell, site.p);
    const double room = nearestEdge(cell, core);
    // About half the free room, within limits: at scale 1, room 20 gives a radius of 11, room 30
    // is capped at 12 and room 6 is raised to 4.5.
    const double r = std::clamp(room * 0.55, 4.5 * scale, 12 * scale);
    const QPointF axis(site.cs, site.sn), normal(-site.sn, site.cs);
    const auto fits = [&](const QPointF& p) {
        return poly.containsPoint(p, Qt::OddEvenFill) && nearestEdge(cell, p) >= r + 1;
    };
    // Grows both ways from the core while the radius plus 1 still fits; the 2000 limit bounds the
    // walk.
    double lo = 0, hi = 0;
    while (fits(core + axis * (lo - 3)) && lo > -2000)
        lo -= 3;
    while (fits(core + axis * (hi + 3)) && hi < 2000)
        hi += 3;
    const int steps = 16;
    const double bend = rng.range(-1, 1);
    QList<QPointF> centre;
    for (int i = 0; i <= steps; ++i) {
        const double t = lo + (hi - lo) * i / steps;
        const double phase = DetMath::pi * i / steps;
        QPointF p = core + axis * t;
        // The sine is 0 at both ends, so only the middle is pushed sideways, by up to 0.6 of the
        // radius. A point that would no longer fit stays on the straight axis.
        const QPointF curved = p + normal * (bend * 0.6 * r * DetMath::sin(phase));
        if (fits(curved))
            p = curved;
        centre.append(p);
    }
    QList<QPointF> left, right;
    for (int i = 0; i <= steps; ++i) {
        // The ends have one neighbour, so the index is clamped there. The floor of 1e-6 prevents a
        // division by zero when the tube could not grow and its points coincide.
        const QPointF tangent = centre.at(std::min(i + 1, steps)) - centre.at(std::max(i - 1, 0));
        const double len =
            std::max(1e-6, std::sqrt(tangent.x() * tangent.x() + tangent.y() * tangent.y()));
        const QPointF n(-tangent.y() / len, tangent.x() / len);
        const double w = r * (1.0 - 0.2 * double(i) / steps);
        left.append(centre.at(i) + n * w);
        right.append(centre.at(i) - n * w);
    }
    QList<QPointF> ring = left;
    const QPointF endDir = centre.at(steps) - centre.at(steps - 1);
    const double el = std::max(1e-6, std::sqrt(endDir.x() * endDir.x() + endDir.y() * endDir.y()));
    // One point beyond each end closes the ring between the left side and the reversed right side,
    // and lets the curve round the ends.
    ring.append(centre.at(steps) + endDir / el * (r * 0.7));
    for (int i = steps; i >= 0; --i)
        ring.append(right.at(i));
    const QPointF startDir = centre.at(0) - centre.at(1);
    const double sl =
        std::max(1e-6, std::sqrt(startDir.x() * startDir.x() + startDir.y() * startDir.y()));
    ring.append(centre.at(0) + startDir / sl * (r * 0.7));
    return ring;
}

// The outline a structure of this shape would have if nothing pressed on it, as radii from
// the site, sized to the cell's reach along and across its axis: spindles for muscles, shafts
// with heads for long bones, rounded squares for plates, ovals for organs.
QList<double> profile(Kind::Shape shape, const Site& site, const QList<double>& cell)
{
    // Starting at 1 in each direction keeps the divisions by hi and lo away from zero in a tiny
    // cell.
    double lo = -1, hi = 1, wlo = -1, whi = 1;
    const QList<QPointF> ring = ringOf(site.p, cell);
    for (const QPointF& p : ring) {
        const QPointF d = p - site.p;
        const double u = d.x() * site.cs + d.y() * site.sn;
        const double v = -d.x() * site.sn + d.y() * site.cs;
        lo = std::min(lo, u);
        hi = std::max(hi, u);
        wlo = std::min(wlo, v);
        whi = std::max(whi, v);
    }
    const auto within = [&](double u, double v) {
        // t is 0 at the site and 1 at the cell's end, scaled apart for each side, so the form
        // suits an off-centre site.
        const double t = u > 0 ? u / hi : u / lo;
        if (t >= 1)
            return false;
        const double side = v > 0 ? whi : -wlo;
        double f = 1;
        switch (shape) {
        case Kind::Shape::Fusiform:
            f = 0.2 + 0.8 * (1 - t * t);
            break;
        case Kind::Shape::Long: {
            const double t3 = t * t * t;
            // Half width along the shaft, widening into the head between 0.6 and 0.92, while the
            // root closes the end in a curve.
            f = (0.5 + 0.5 * DetMath::smoothstep(0.6, 0.92, t)) * std::sqrt(1 - t3 * t3);
            break;
        }
        case Kind::Shape::Plate: {
            const double t2 = t * t;
            // Fuller at the corners than the oval below: halfway out it still has 1.02 of the
            // side, the oval 0.95.
            f = 1.04 * std::sqrt(std::sqrt(std::max(0.0, 1 - t2 * t2)));
            break;
        }
        default:
            f = 1.1 * std::sqrt(std::max(0.0, 1 - t * t));
            break;
        }
        return std::abs(v) < side * f;
    };
    QList<double> radii;
    for (int k = 0; k < cell.size(); ++k) {
        const double phi = 2 * DetMath::pi * k / cell.size();
        const double dx = DetMath::cos(phi), dy = DetMath::sin(phi);
        const double du = dx * site.cs + dy * site.sn, dv = -dx * site.sn + dy * site.cs;
        // Halves the ray 18 times to find where it leaves the form. The search reaches 1 past the
        // cell, so place still has to trim the result.
        double a = 0, b = cell.at(k) + 1;
        for (int i = 0; i < 18; ++i) {
            const double m = (a + b) / 2;
            (within(du * m, dv * m) ? a : b) = m;
        }
        radii.append(a);
    }
    return radii;
}

// Sutures: the edge of a bone plate zigzags finely.
QList<double> serrate(const QList<double>& radii, double amplitude)
{
    // Odd directions move in, but by no more than half their radius, so a small plate keeps its
    // body.
    QList<double> out = radii;
    for (qsizetype k = 0; k < out.size(); ++k)
        out[k] = std::max(out.at(k) * 0.5, out.at(k) - (k % 2 ? amplitude : 0.0));
    return out;
}

StructureShape shapeOf(const QList<QPointF>& ring, const Site& site)
{
    StructureShape s;
    s.outline.addRing(ring);
    const QPointF core = deepPoint(ring, site.p);
    double lo = 1e300, hi = -1e300, wlo = 1e300, whi = -1e300;
    for (const QPointF& p : ring) {
        const QPointF d = p - core;
        const double u = d.x() * site.cs + d.y() * site.sn;
        const double v = -d.x() * site.sn + d.y() * site.cs;
        lo = std::min(lo, u);
        hi = std::max(hi, u);
        wlo = std::min(wlo, v);
        whi = std::max(whi, v);
    }
    const QPointF axis(site.cs, site.sn);
    s.core = core;
    // Differs from core when one side is longer: reaches of -30 and 50 put the centre 10 farther
    // along the axis.
    s.centre = core + axis * ((lo + hi) / 2);
    s.axis = axis;
    s.length = hi - lo;
    s.width = whi - wlo;
    s.end1 = inward(ring, core, core + axis * (lo * 0.75));
    s.end2 = inward(ring, core, core + axis * (hi * 0.75));
    if (s.end1.y() > s.end2.y())
        std::swap(s.end1, s.end2);
    return s;
}

} // namespace

void PackedLayout::place(const ImageSpec& image, const Outline& specimen, const QRectF& area,
                         QList<PlacedStructure>& structures, Rng& rng)
{
    const double scale = image.width / 1000.0;
    const Depth depth(specimen, image.width, image.height);
    const QRectF box = specimen.bounds().intersected(area.adjusted(-40, -40, 40, 40));
    const double margin = 12 * scale;
    const double grain = DetMath::pi / 2 + rng.range(-0.25, 0.25);

    QList<Site> sites;
    // Sites are spread evenly in a space stretched along the grain, so that the cells of
    // muscles and long bones come out long.
    double grainStretch = 0;
    for (const PlacedStructure& p : structures)
        grainStretch += grainOf(p.kind->shape).withGrain ? 1.0 : 0.0;
    // Runs from 1 with no grained structure to 2.3 with nothing else; 4 of 8 give 1.65. The max
    // avoids dividing by zero for an empty list.
    grainStretch = 1 + 1.3 * grainStretch / std::max<qsizetype>(1, structures.size());
    // Draws stretch, weight, angle and then position; another order would give another layout.
    // With a negative owner, shape is not read.
    const auto addSite = [&](int owner, Kind::Shape shape, const QPointF* near) {
        const Grain g = owner < 0 ? Grain{1.5, 0.9, false, 0} : grainOf(shape);
        Site s;
        s.owner = owner;
        s.stretch = g.stretch * rng.range(0.85, 1.15);
        s.weight = g.weight * rng.range(0.9, 1.1);
        const double angle =
            g.withGrain ? grain + rng.range(-g.spread, g.spread) : rng.range(0, DetMath::pi);
        s.cs = DetMath::cos(angle);
        s.sn = DetMath::sin(angle);
        const Structure* placed = owner >= 0 ? structures.at(owner).structure : nullptr;
        if (placed && placed->placed && !near) {
            // atX and atY are percentages: 25 in an area from 100 to 900 gives 300. nearestInside
            // then moves a point that lies too shallow.
            s.p = QPointF(area.left() + area.width() * placed->atX / 100,
                          area.top() + area.height() * placed->atY / 100);
            s.p = nearestInside(s.p, depth, margin * 2, 90 * scale);
        } else {
            s.p = spread(sites, box, depth, margin * 3, rng, grain, grainStretch, near,
                         0.18 * box.width());
        }
        sites.append(s);
    };
    for (int i = 0; i < structures.size(); ++i) {
        const PlacedStructure& p = structures.at(i);
        addSite(i, p.kind->shape, nullptr);
        if (p.structure->llt == QLatin1String("2")) {
            // The other of a pair lies across the midline.
            const QPointF first = sites.last().p;
            // A placed structure mirrors about the area its percentages refer to, a free one about
            // the box. With the middle at 500, a first site at 420 gives 580.
            const double middle = p.structure->placed ? area.center().x() : box.center().x();
            const QPointF mirror(2 * middle - first.x(),
                                 first.y() +
                                     (p.structure->placed ? 0.0 : rng.range(-20, 20) * scale));
            addSite(i, p.kind->shape, &mirror);
            // Only a mirror point that is deep enough replaces the place addSite found near it;
            // otherwise the twin stays there with its own axis.
            if (p.structure->placed && depth.at(mirror) >= margin * 2) {
                Site& twin = sites.last();
                twin.p = mirror;
                // Mirrored axis too.
                twin.cs = -sites.at(sites.size() - 2).cs;
                twin.sn = sites.at(sites.size() - 2).sn;
            }
        }
    }
    // A bone is mostly its named parts; soft tissue has more unnamed tissue between them.
    const bool bone = PictureLayout::bony(image);
    // Fillers get no outline but hold ground in ownerAt, and come last to take the room the
    // structures left. In soft tissue nine structures give 5 fillers, and four give the minimum of
    // 3.
    const int fillers = bone ? 2 : std::max(3, int((structures.size() + 1) / 2));
    for (int k = 0; k < fillers; ++k)
        addSite(-1, Kind::Shape::Round, nullptr);

    const double gap = (bone ? 2.5 : 3.5) * scale;
    const double reach = image.width + image.height;
    for (int i = 0; i < structures.size(); ++i) {
        PlacedStructure& placed = structures[i];
        const Kind::Shape kind = placed.kind->shape;
        QList<QList<QPointF>> rings;
        QList<QPointF> cores;
        Site first;
        for (int k = 0; k < sites.size(); ++k) {
            const Site& site = sites.at(k);
            if (site.owner != i)
                continue;
            if (rings.isEmpty())
                first = site;
            const QList<double> cell = cellRadii(sites, k, depth, margin, 3 * scale, reach);
            QList<double> radii = groove(cell, gap);
            if (kind != Kind::Shape::Tube) {
                // The free outline, shrunk until it nearly fits the cell, then trimmed to it.
                const QList<double> own = profile(kind, site, cell);
                // The tightest direction sets the size. A smallest ratio of 0.5 becomes 0.675, so
                // the form overshoots there and is cut by the cell, instead of shrinking
                // everywhere for one narrow spot.
                double fit = 1;
                for (int j = 0; j < radii.size(); ++j)
                    fit = std::min(fit, radii.at(j) / std::max(own.at(j), 1e-6));
                fit = std::min(1.0, 1.35 * fit);
                for (int j = 0; j < radii.size(); ++j)
                    radii[j] = std::min(radii.at(j), std::max(own.at(j) * fit, 0.25 * radii.at(j)));
                // A gap of 0 pulls nothing back and just rounds the corners the trimming left.
                radii = groove(radii, 0);
            }
            double mean = 0;
            for (const double r : radii)
                mean += r / radii.size();
            // Openings (foramina) are small holes in their cell; cavities fill it.
            const bool cavity = placed.structure->kind == QLatin1String("cavity");
            const bool small = kind == Kind::Shape::Small || (kind == Kind::Shape::Hole && !cavity);
            QList<QPointF> ring;
            if (small || mean < 14 * scale) {
                // As large as the cell allows: a knob fills it, an opening less.
                const QList<QPointF> whole = ringOf(site.p, radii);
                const QPointF middle = deepPoint(whole, site.p);
                const double room = nearestEdge(whole, middle);
                // At scale 1, room 20 gives a Small shape a radius of 17 and others 12; room 5
                // gives the floor of 7.
                const double r =
                    std::max(7 * scale, (kind == Kind::Shape::Small ? 0.85 : 0.6) * room);
                ring = blob(middle, r, rng.range(0, DetMath::pi), rng);
            } else if (kind == Kind::Shape::Tube) {
                ring = tubeIn(ringOf(site.p, radii), site, scale, rng);
            } else if (bone && kind == Kind::Shape::Plate) {
                ring = ringOf(site.p, serrate(radii, 2.5 * scale));
            } else {
                ring = ringOf(site.p, radii);
            }
            rings.append(ring);
            cores.append(deepPoint(ring, site.p));
        }
        // Each structure got a site above, so there is a first ring; it alone sets core, axis,
        // length and width.
        StructureShape shape = shapeOf(rings.first(), first);
        // A pair's ends are its two cores, upper one first, and its centre lies midway, possibly
        // outside both regions.
        if (rings.size() > 1) {
            shape.outline.addRing(rings.at(1));
            shape.pair = true;
            shape.end1 = cores.at(0);
            shape.end2 = cores.at(1);
            if (shape.end1.y() > shape.end2.y())
                std::swap(shape.end1, shape.end2);
            shape.centre = (cores.at(0) + cores.at(1)) / 2;
        }
        placed.shape = shape;
        placed.labelLeft = shape.core.x() < box.center().x();
    }
}
