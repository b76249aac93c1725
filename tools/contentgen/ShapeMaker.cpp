/*
 * Turns a shape class and a layout cell into a closed outline with its measures: centre, core, two
 * end points, axis, length and width. inCell settles the angle and hands on to profile, which
 * distorts an ellipse with random harmonics, or to tube, which sweeps a width along a curve; both
 * fit the result to the cell without enlarging it. The layer functions work apart from this:
 * waveLine and papillae make boundary lines, and band closes two lines into a ring. Random values
 * come from the Rng passed in, so the order of the draws is part of the result.
 */
#include "ShapeMaker.h"

#include "DetMath.h"
#include "Rng.h"

#include <QList>
#include <algorithm>
#include <cmath>

namespace {

constexpr int ringPoints = 40;

struct Harmonics
{
    double amp[4];
    double phase[4];
};

// Amplitudes fall off as 1 / (k + 1), so their sum is at most about 2.08 * strength. With the
// largest strength used here, 0.16, the radius from wobble stays above 0.66 and the outline cannot
// fold through its centre.
Harmonics harmonics(Rng& rng, double strength)
{
    Harmonics h{};
    for (int k = 0; k < 4; ++k) {
        h.amp[k] = strength * rng.range(0.3, 1.0) / (k + 1);
        h.phase[k] = rng.range(0, 2 * DetMath::pi);
    }
    return h;
}

// The frequencies are the whole numbers 2 to 5, so the value at 2 pi equals that at 0 and the ring
// closes without a step. A frequency of 1 would mostly push the shape to one side.
double wobble(const Harmonics& h, double phi)
{
    double r = 1;
    for (int k = 0; k < 4; ++k)
        r += h.amp[k] * DetMath::cos((k + 2) * phi + h.phase[k]);
    return r;
}

// Half-width at position u in [-1, 1] along the axis, as a fraction of the full half-width.
double halfWidth(Kind::Shape shape, double u, double asymmetry)
{
    const double a = std::abs(u);
    switch (shape) {
    // The shaft stays at 0.4 up to |u| = 0.5 and widens to the head by 0.93. The asymmetry acts on
    // the negative side: at 0.7 that head reaches 0.4 + 0.6 * 0.7 = 0.82, against 1.0 on the
    // other.
    case Kind::Shape::Long: {
        const double head = DetMath::smoothstep(0.5, 0.93, a);
        const double end = u > 0 ? 1.0 : asymmetry;
        return 0.4 + 0.6 * head * end;
    }
    case Kind::Shape::Fusiform:
        // Still 0.22 at the tips, but profile multiplies by sin(phi), which is 0 there, so the
        // outline closes.
        return 0.22 + 0.78 * (1 - u * u);
    default:
        return 1;
    }
}

// Local coordinates turned by an angle. axis and normal must have length 1 and stand at right
// angles, as profile builds them, or map would distort the shape.
struct Frame
{
    QPointF centre;
    QPointF axis;
    QPointF normal;
    QPointF map(double x, double y) const { return centre + axis * x + normal * y; }
};

QRectF ringBounds(const QList<QPointF>& ring)
{
    // Needs at least one point, since the first one seeds all four bounds.
    double x0 = ring.first().x(), x1 = x0, y0 = ring.first().y(), y1 = y0;
    for (const QPointF& p : ring) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Scales the points about the cell's centre so that their bounds fit into the cell.
double fitScale(const QList<QPointF>& ring, const QPointF& centre, const QRectF& cell)
{
    // Starting at 1 lets the result shrink but never enlarge. In a cell 60 wide, a point 50 to the
    // right of the centre gives 30 / 50 = 0.6. Offsets close to 0 are skipped, as dividing by them
    // would fail.
    double scale = 1;
    for (const QPointF& p : ring) {
        const QPointF d = p - centre;
        if (std::abs(d.x()) > 1e-9)
            scale = std::min(scale, (cell.width() / 2) / std::abs(d.x()));
        if (std::abs(d.y()) > 1e-9)
            scale = std::min(scale, (cell.height() / 2) / std::abs(d.y()));
    }
    return scale;
}

void scaleAbout(QList<QPointF>& points, const QPointF& centre, double scale)
{
    for (QPointF& p : points)
        p = centre + (p - centre) * scale;
}

} // namespace

StructureShape ShapeMaker::inCell(Kind::Shape shape, const QRectF& cell, bool vertical, bool pair,
                                  Rng& rng)
{
    // In a pair, a tube becomes two spindles further down instead, because profile has no case for
    // Tube.
    if (shape == Kind::Shape::Tube && !pair)
        return tube(cell, vertical, rng);
    const bool elongated =
        shape == Kind::Shape::Long || shape == Kind::Shape::Fusiform || shape == Kind::Shape::Tube;
    // In radians: an upright shape tilts by up to 0.12, about 7 degrees, an elongated one by up to
    // 0.45 from the cell's longer side. For the rest, half a turn covers every direction an axis
    // can have.
    double angle = 0;
    if (vertical)
        angle = DetMath::pi / 2 + rng.range(-0.12, 0.12);
    else if (elongated)
        angle = (cell.height() > cell.width() ? DetMath::pi / 2 : 0) + rng.range(-0.45, 0.45);
    else
        angle = rng.range(0, DetMath::pi);
    if (!pair)
        return profile(shape, cell, angle, rng);

    // A cell 100 high gives a gap of 8 and two parts 46 high, at 0 to 46 and 54 to 100.
    const double gap = cell.height() * 0.08;
    const double h = (cell.height() - gap) / 2;
    const Kind::Shape part = shape == Kind::Shape::Tube ? Kind::Shape::Fusiform : shape;
    StructureShape upper =
        profile(part, QRectF(cell.left(), cell.top(), cell.width(), h), angle, rng);
    StructureShape lower =
        profile(part, QRectF(cell.left(), cell.top() + h + gap, cell.width(), h), angle, rng);
    // Copied from the upper part, whose width therefore stands for the pair. The core stays in the
    // upper part too, because the centre of the pair falls into the gap.
    StructureShape both = upper;
    both.outline.add(lower.outline);
    both.pair = true;
    both.end1 = upper.core;
    both.end2 = lower.core;
    both.centre = (upper.centre + lower.centre) / 2;
    both.core = upper.core;
    both.length = cell.height();
    both.axis = QPointF(0, 1);
    return both;
}

StructureShape ShapeMaker::profile(Kind::Shape shape, const QRectF& cell, double angle, Rng& rng)
{
    double aspect = 1.0;
    double irregular = 0.06;
    switch (shape) {
    case Kind::Shape::Long:
        aspect = rng.range(0.2, 0.28);
        irregular = 0.03;
        break;
    case Kind::Shape::Fusiform:
        aspect = rng.range(0.28, 0.4);
        irregular = 0.04;
        break;
    case Kind::Shape::Round:
        aspect = rng.range(0.6, 0.9);
        irregular = 0.09;
        break;
    case Kind::Shape::Small:
        aspect = rng.range(0.55, 0.85);
        irregular = 0.08;
        break;
    case Kind::Shape::Plate:
        aspect = rng.range(0.55, 0.8);
        irregular = 0.16;
        break;
    case Kind::Shape::Hole:
        aspect = rng.range(0.55, 0.8);
        irregular = 0.05;
        break;
    default:
        break;
    }
    const Harmonics h = harmonics(rng, irregular);
    const double asymmetry = rng.range(0.7, 1.0);
    Frame f{cell.center(),
            {DetMath::cos(angle), DetMath::sin(angle)},
            {-DetMath::sin(angle), DetMath::cos(angle)}};
    // A nominal half length; only its ratio to wid matters until fitScale brings the ring down to
    // the cell.
    const double len = 100;
    const double wid = 100 * aspect;
    QList<QPointF> ring;
    for (int i = 0; i < ringPoints; ++i) {
        const double phi = 2 * DetMath::pi * i / ringPoints;
        const double u = DetMath::cos(phi);
        const double r = wobble(h, phi);
        ring.append(
            f.map(len * u * r, wid * halfWidth(shape, u, asymmetry) * DetMath::sin(phi) * r));
    }
    // Leaves a margin: a ring that fitScale had to shrink reaches 90 percent of the way to the
    // cell's edge, small shapes and holes 62 percent.
    const double fill = shape == Kind::Shape::Small || shape == Kind::Shape::Hole ? 0.62 : 0.9;
    const double scale = fitScale(ring, f.centre, cell) * fill;
    scaleAbout(ring, f.centre, scale);

    StructureShape s;
    s.outline.addRing(ring);
    s.centre = f.centre;
    s.core = f.centre;
    s.axis = f.axis;
    // Measures the undistorted ellipse, so the wobble is not counted.
    s.length = 2 * len * scale;
    s.width = 2 * wid * scale;
    s.end1 = f.map(-len * scale * 0.75, 0);
    s.end2 = f.map(len * scale * 0.75, 0);
    // y grows downwards, so end1 becomes the upper end. axis keeps its direction and may point
    // from end2 to end1.
    if (s.end1.y() > s.end2.y())
        std::swap(s.end1, s.end2);
    return s;
}

StructureShape ShapeMaker::tube(const QRectF& cell, bool vertical, Rng& rng)
{
    const bool upright = vertical || cell.height() > cell.width();
    const double m = 0.12;
    QPointF p0, p3;
    if (upright) {
        p0 = QPointF(cell.left() + cell.width() * rng.range(0.25, 0.75),
                     cell.top() + cell.height() * m);
        p3 = QPointF(cell.left() + cell.width() * rng.range(0.25, 0.75),
                     cell.bottom() - cell.height() * m);
    } else {
        p0 = QPointF(cell.left() + cell.width() * m,
                     cell.top() + cell.height() * rng.range(0.25, 0.75));
        p3 = QPointF(cell.right() - cell.width() * m,
                     cell.top() + cell.height() * rng.range(0.25, 0.75));
    }
    const QPointF d = p3 - p0;
    // Has the same length as d, so the control points bow out by up to a quarter of the distance
    // between the ends.
    const QPointF n(-d.y(), d.x());
    const QPointF c1 = p0 + d / 3 + n * rng.range(-0.25, 0.25);
    const QPointF c2 = p0 + d * 2 / 3 + n * rng.range(-0.25, 0.25);
    const double width = std::min(cell.width(), cell.height()) * rng.range(0.13, 0.2);
    const int steps = 16;
    QList<QPointF> centre;
    QList<QPointF> left;
    QList<QPointF> right;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        // The weights of a cubic Bezier curve, which add up to 1.
        const double a = (1 - t) * (1 - t) * (1 - t), b = 3 * (1 - t) * (1 - t) * t,
                     c = 3 * (1 - t) * t * t, e = t * t * t;
        centre.append(p0 * a + c1 * b + c2 * c + p3 * e);
    }
    for (int i = 0; i <= steps; ++i) {
        // The direction between the two neighbours; at the ends the clamped index puts the point
        // itself in place of the missing one.
        const QPointF tangent = centre.at(std::min(i + 1, steps)) - centre.at(std::max(i - 1, 0));
        const double len = std::sqrt(tangent.x() * tangent.x() + tangent.y() * tangent.y());
        const QPointF normal(-tangent.y() / len, tangent.x() / len);
        // Tapers from the full width at p0 to three quarters of it at p3.
        const double w = width / 2 * (1.0 - 0.25 * double(i) / steps);
        left.append(centre.at(i) + normal * w);
        right.append(centre.at(i) - normal * w);
    }
    QList<QPointF> ring = left;
    const QPointF tip = centre.last() + (centre.last() - centre.at(steps - 1)) * 0.4;
    ring.append(tip);
    for (int i = steps; i >= 0; --i)
        ring.append(right.at(i));
    ring.append(centre.first() - (centre.at(1) - centre.first()) * 0.4);
    const QRectF inner = cell.adjusted(2, 2, -2, -2);
    // Taken before anything moves, and used by place for both lists. Measuring again after the
    // first call would shift the centre line off the ring, and the core and ends are read from
    // that line.
    const QRectF b = ringBounds(ring);
    const double scale = std::min({1.0, inner.width() / b.width(), inner.height() / b.height()});
    const auto place = [&](QList<QPointF>& points) {
        for (QPointF& p : points)
            p = cell.center() + (p - b.center()) * scale;
    };
    place(ring);
    place(centre);

    StructureShape s;
    s.outline.addRing(ring);
    s.centre = centre.at(steps / 2);
    s.core = centre.at(steps / 2);
    s.end1 = centre.at(2);
    s.end2 = centre.at(steps - 2);
    if (s.end1.y() > s.end2.y())
        std::swap(s.end1, s.end2);
    const QPointF axis = p3 - p0;
    const double len = std::sqrt(axis.x() * axis.x() + axis.y() * axis.y());
    s.axis = axis / len;
    s.length = len;
    s.width = width;
    return s;
}

QList<QPointF> ShapeMaker::waveLine(double left, double right, double y, double amplitude, Rng& rng)
{
    const double p1 = rng.range(0, 2 * DetMath::pi);
    const double p2 = rng.range(0, 2 * DetMath::pi);
    const double f1 = rng.range(1.0, 2.2);
    const double f2 = rng.range(3.0, 5.0);
    QList<QPointF> line;
    const int steps = 14;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const double x = left + (right - left) * t;
        // The weights 0.75 and 0.25 add up to 1, so the line stays within amplitude of y.
        const double w = DetMath::sin(2 * DetMath::pi * f1 * t + p1) * 0.75 +
                         DetMath::sin(2 * DetMath::pi * f2 * t + p2) * 0.25;
        line.append({x, y + amplitude * w});
    }
    return line;
}

QList<QPointF> ShapeMaker::papillae(double left, double right, double y, double height,
                                    double period, Rng& rng)
{
    QList<QPointF> line;
    double x = left;
    double phase = rng.range(0, 1);
    // period must be above 0, or x would never reach right.
    while (x < right) {
        // One papilla: a rounded hump up into the epithelium, then a ridge of epithelium down.
        const double width = period * rng.range(0.75, 1.3);
        const double rise = height * rng.range(0.6, 1.0);
        constexpr int steps = 8;
        for (int i = 0; i < steps; ++i) {
            const double t = std::fmod(phase + double(i) / steps, 1.0);
            // c swings between 1 and -1, and the cubic term flattens the curve towards both: a
            // rise of 10 runs from y + 4 to y - 4.
            const double c = DetMath::cos(2 * DetMath::pi * t);
            line.append({x + width * i / steps, y + rise * (0.5 * c - 0.1 * c * c * c)});
        }
        phase = 0;
        x += width;
    }
    line.append({right, y});
    return line;
}

// Uses the first segment whose end reaches x. As t is clamped, an x beyond either end gets that
// end's height; a vertical segment gives its first point, and an empty line gives 0.
double ShapeMaker::heightAt(const QList<QPointF>& line, double x)
{
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF a = line.at(i - 1), b = line.at(i);
        if (x <= b.x() || i + 1 == line.size()) {
            const double t =
                b.x() > a.x() ? std::clamp((x - a.x()) / (b.x() - a.x()), 0.0, 1.0) : 0;
            return a.y() + (b.y() - a.y()) * t;
        }
    }
    return line.isEmpty() ? 0 : line.first().y();
}

StructureShape ShapeMaker::band(double left, double right, const QList<QPointF>& top,
                                const QList<QPointF>& bottom)
{
    // The lower line is added backwards so that the ring goes round the layer instead of crossing
    // it. Both lines need at least one point.
    QList<QPointF> ring = top;
    for (qsizetype i = bottom.size() - 1; i >= 0; --i)
        ring.append(bottom.at(i));
    StructureShape s;
    s.outline.addRing(ring);
    s.centre = (top.at(top.size() / 2) + bottom.at(bottom.size() / 2)) / 2;
    s.core = s.centre;
    s.axis = QPointF(1, 0);
    s.length = right - left;
    // Becomes the narrowest vertical distance found at the points of the top line.
    double thickness = 1e9;
    for (const QPointF& p : top)
        thickness = std::min(thickness, heightAt(bottom, p.x()) - p.y());
    s.width = thickness;
    s.end1 = s.centre;
    s.end2 = s.centre;
    return s;
}
