#include "PictureLayout.h"

#include "DetMath.h"
#include "PackedLayout.h"
#include "Rng.h"
#include "ShapeMaker.h"
#include "SpecimenPlan.h"
#include "TextWidths.h"
#include "ViewerGeometry.h"

#include <QLineF>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace {

// In screen pixels at the fitted size: from the picture's edge, from the specimen, between labels.
constexpr double labelMargin = 10;
constexpr double labelClearance = 8;
constexpr double labelGap = 5;
constexpr int repacks = 3;
constexpr double insetWidth = 150;
constexpr double insetHeight = 112;
constexpr double insetMargin = 20;

double bandWeight(Kind::Texture t)
{
    switch (t) {
    case Kind::Texture::Membrane:
        return 0.14;
    case Kind::Texture::Cilia:
        return 0.2;
    case Kind::Texture::Keratin:
        return 0.55;
    case Kind::Texture::SimpleSquamous:
        return 0.25;
    case Kind::Texture::Cuboidal:
        return 0.6;
    case Kind::Texture::Loose:
    case Kind::Texture::Dense:
    case Kind::Texture::Neuropil:
        return 1.4;
    case Kind::Texture::Skeletal:
    case Kind::Texture::Smooth:
        return 1.6;
    default:
        return 1.0;
    }
}

double parseMagnification(const QString& mag)
{
    QString digits;
    for (const QChar c : mag) {
        if (!c.isDigit())
            break;
        digits += c;
    }
    const double m = (digits.isEmpty() ? 100 : digits.toDouble()) / 100.0;
    // m to the power 0.75, from square roots only.
    const double quarter = std::sqrt(std::sqrt(m));
    return std::clamp(quarter * quarter * quarter, 0.5, 6.0);
}

Outline specimenOutline(const QRectF& area, bool micrograph, Rng& rng)
{
    QList<QPointF> ring;
    const int n = 36;
    const double p1 = rng.range(0, 6.28), p2 = rng.range(0, 6.28), p3 = rng.range(0, 6.28);
    for (int i = 0; i < n; ++i) {
        const double phi = 2 * DetMath::pi * i / n;
        const double g = micrograph ? 1.0 : 1.8;
        const double wob =
            1 +
            g * (0.04 * DetMath::cos(3 * phi + p1) + 0.03 * DetMath::cos(5 * phi + p2) +
                 0.02 * DetMath::cos(7 * phi + p3)) +
            (micrograph ? 0.0 : 0.05 * DetMath::cos(2 * phi + p2));
        // A squarish ring for a section on a slide, an oval for a specimen.
        const double c = DetMath::cos(phi), s = DetMath::sin(phi);
        const double k = micrograph ? 0.25 : 1.0;
        const double sc = c < 0 ? -std::sqrt(std::abs(c)) : std::sqrt(c);
        const double ss = s < 0 ? -std::sqrt(std::abs(s)) : std::sqrt(s);
        const double x = (k * c + (1 - k) * sc) * wob;
        const double y = (k * s + (1 - k) * ss) * wob;
        const double top = area.top() - area.height() * 0.06;
        const double bottom = area.bottom() + area.height() * 0.06;
        ring.append(
            {area.center().x() + x * area.width() / 2 * (micrograph ? 1.0 : 1.08),
             std::clamp(area.center().y() + y * area.height() / 2 * (micrograph ? 1.0 : 1.04), top,
                        bottom)});
    }
    Outline o;
    o.addRing(ring);
    return o;
}

// A closed contour through the points (x, y in [-1, 1] of the area), tilted, slightly uneven
// unless even.
Outline contour(const QRectF& area, QList<QPointF> points, double tilt, bool even, Rng& rng)
{
    const double cs = DetMath::cos(tilt), sn = DetMath::sin(tilt);
    const double p1 = rng.range(0, 6.28), p2 = rng.range(0, 6.28);
    // Points close to the one before make the curve through them overshoot.
    QList<QPointF> spaced;
    for (const QPointF& p : points) {
        if (!spaced.isEmpty()) {
            const QPointF d = p - spaced.last();
            if (d.x() * d.x() + d.y() * d.y() < 0.06 * 0.06)
                continue;
        }
        spaced.append(p);
    }
    points = spaced;
    QList<QPointF> ring;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const double phi = 2 * DetMath::pi * double(i) / double(points.size());
        const double wob =
            even ? 1.0
                 : 1 + 0.025 * DetMath::cos(5 * phi + p1) + 0.015 * DetMath::cos(9 * phi + p2);
        const QPointF p = points.at(i) * wob;
        const double x = p.x() * cs - p.y() * sn, y = p.x() * sn + p.y() * cs;
        ring.append(
            {area.center().x() + x * area.width() / 2,
             std::clamp(area.center().y() + y * area.height() / 2,
                        area.top() - area.height() * 0.06, area.bottom() + area.height() * 0.06)});
    }
    Outline o;
    o.addRing(ring);
    return o;
}

// Twice the area the ring encloses, negative when it turns the other way.
double twiceArea(const QList<QPointF>& ring)
{
    double sum = 0;
    for (qsizetype i = 0; i < ring.size(); ++i) {
        const QPointF a = ring.at(i), b = ring.at((i + 1) % ring.size());
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum;
}

// Outlines of whole specimens, for pictures whose description names one: a union of simple
// shapes (x and y in [-1, 1] of the area), walked round at even steps. Gives the outline's
// tilt through tilted.
Outline namedOutline(const QString& name, const QList<QList<QPointF>>& extra, const QRectF& area,
                     Rng& rng, double* tilted)
{
    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    const auto oval = [&](double x, double y, double rx, double ry) {
        shape.addEllipse(QPointF(x, y), rx, ry);
    };
    const auto rounded = [&](QList<QPointF> corners, double radius) {
        // One winding for every part, so that a mirrored part adds to the shape.
        if (twiceArea(corners) < 0)
            std::reverse(corners.begin(), corners.end());
        QPainterPath p;
        p.addPolygon(QPolygonF(corners));
        p.closeSubpath();
        QPainterPathStroker stroker;
        stroker.setWidth(2 * radius);
        stroker.setJoinStyle(Qt::RoundJoin);
        shape.addPath(p);
        shape.addPath(stroker.createStroke(p));
    };
    const auto bar = [&](QPointF a, QPointF b, double radius) {
        QPainterPath p;
        p.moveTo(a);
        p.lineTo(b);
        QPainterPathStroker stroker;
        stroker.setWidth(2 * radius);
        stroker.setCapStyle(Qt::RoundCap);
        shape.addPath(stroker.createStroke(p));
    };
    double tilt = 0;
    bool even = false; // its parts reach its edge
    if (name == QLatin1String("long")) {
        // A long bone standing upright: the round head on its neck and the greater trochanter
        // above, the shaft, the two condyles below.
        bar({0, -0.56}, {0.03, 0.62}, 0.17);
        bar({-0.4, -0.72}, {0.04, -0.5}, 0.13);
        oval(-0.5, -0.76, 0.27, 0.21);
        oval(0.36, -0.7, 0.22, 0.18);
        oval(-0.3, 0.8, 0.3, 0.17);
        oval(0.32, 0.8, 0.3, 0.17);
        bar({-0.2, 0.66}, {0.22, 0.66}, 0.16);
        tilt = rng.range(-0.1, 0.1);
    } else if (name == QLatin1String("limb")) {
        // A dissected segment of a limb, wider above, cut across at both ends.
        rounded({{-0.82, -0.86}, {0.8, -0.88}, {0.6, 0.86}, {-0.6, 0.88}}, 0.12);
        oval(0.05, -0.45, 0.86, 0.42);
        tilt = rng.range(-0.08, 0.08);
    } else if (name == QLatin1String("triangle")) {
        // A flat bone such as the scapula: broad above, narrowing to an angle below.
        rounded({{-0.78, -0.72}, {0.68, -0.8}, {0.1, 0.84}}, 0.13);
        oval(0.78, -0.62, 0.2, 0.17);
        oval(0.84, -0.3, 0.14, 0.2);
        tilt = rng.range(-0.06, 0.06);
    } else if (name == QLatin1String("skull")) {
        // Seen from the front: the rounded vault, the face widest across the cheekbones, the
        // jaw narrowing to the chin with its angles below the ears.
        oval(0, -0.42, 0.8, 0.56);
        rounded({{-0.9, 0.02}, {0.9, 0.02}, {0.72, 0.32}, {-0.72, 0.32}}, 0.1);
        rounded({{-0.62, 0.3}, {0.62, 0.3}, {0.58, 0.62}, {0.28, 0.9}, {-0.28, 0.9}, {-0.58, 0.62}},
                0.08);
        tilt = rng.range(-0.03, 0.03);
    } else if (name == QLatin1String("skull-side")) {
        // Seen from the left: the long vault, the face below its front, the jaw and the
        // mastoid behind and below.
        oval(0.08, -0.3, 0.9, 0.62);
        rounded({{-0.88, -0.08}, {-0.4, 0.0}, {-0.3, 0.5}, {-0.72, 0.52}, {-0.84, 0.2}}, 0.08);
        rounded({{-0.72, 0.5}, {-0.1, 0.46}, {0.12, 0.1}, {0.22, 0.16}, {0.02, 0.9}, {-0.66, 0.9}},
                0.07);
        oval(0.36, 0.22, 0.16, 0.2);
        tilt = rng.range(-0.03, 0.03);
    } else if (name == QLatin1String("heart") || name == QLatin1String("heart-back") ||
               name == QLatin1String("heart-opened")) {
        // The base above with the great vessels leaving it, the apex below towards the
        // heart's left: the viewer's right from the front, the viewer's left from behind.
        const double side = name == QLatin1String("heart-back") ? -1 : 1;
        // The ventricles taper to the apex; the right atrium bulges on the heart's right.
        oval(0.08 * side, 0.02, 0.62, 0.52);
        rounded({{-0.36 * side, 0.28}, {0.56 * side, -0.16}, {0.6 * side, 0.9}}, 0.14);
        oval(-0.5 * side, -0.12, 0.3, 0.36);
        // The superior vena cava, the arch of the aorta turning to the heart's left, and the
        // pulmonary trunk in front of it.
        bar({-0.42 * side, -0.36}, {-0.42 * side, -0.9}, 0.12);
        bar({-0.04 * side, -0.42}, {0.0, -0.84}, 0.14);
        bar({0.0, -0.84}, {0.38 * side, -0.92}, 0.12);
        bar({0.3 * side, -0.4}, {0.32 * side, -0.7}, 0.14);
        tilt = rng.range(-0.04, 0.04);
    } else if (name == QLatin1String("cranial-base")) {
        // The floor of the skull from above: an egg, narrower in front.
        oval(0, 0.02, 0.86, 0.92);
        oval(0, -0.5, 0.66, 0.46);
        tilt = rng.range(-0.03, 0.03);
    } else if (name == QLatin1String("vertebra")) {
        // From above, the body in front (at the top): the arch behind it round the vertebral
        // foramen, a transverse process to each side and the spinous process behind.
        oval(0, -0.5, 0.52, 0.38);
        rounded({{-0.4, -0.25}, {0.4, -0.25}, {0.3, 0.45}, {-0.3, 0.45}}, 0.12);
        bar({-0.3, 0.02}, {-0.9, 0.22}, 0.11);
        bar({0.3, 0.02}, {0.9, 0.22}, 0.11);
        bar({0, 0.4}, {0, 0.94}, 0.1);
        tilt = rng.range(-0.04, 0.04);
    } else if (name == QLatin1String("sternum")) {
        // The manubrium above, the long body, the small xiphoid process below.
        rounded({{-0.5, -0.94}, {0.5, -0.94}, {0.3, -0.55}, {-0.3, -0.55}}, 0.1);
        bar({0, -0.55}, {0, 0.6}, 0.3);
        bar({0, 0.6}, {0, 0.93}, 0.1);
    } else if (name == QLatin1String("rib")) {
        // One rib from behind: the head at the left end, the curve of the shaft to the right.
        const QList<QPointF> curve{{-0.9, 0.12}, {-0.62, -0.2}, {-0.2, -0.44},
                                   {0.3, -0.4},  {0.7, -0.08},  {0.92, 0.42}};
        for (qsizetype i = 1; i < curve.size(); ++i)
            bar(curve.at(i - 1), curve.at(i), 0.13);
        oval(-0.9, 0.12, 0.11, 0.14);
    } else if (name == QLatin1String("thorax")) {
        // The trunk from the front between the shoulders and the lower ribs.
        rounded({{-0.55, -0.94},
                 {0.55, -0.94},
                 {0.86, -0.6},
                 {0.92, 0.5},
                 {0.7, 0.92},
                 {-0.7, 0.92},
                 {-0.92, 0.5},
                 {-0.86, -0.6}},
                0.08);
    } else if (name == QLatin1String("lung")) {
        // The apex above, the broad concave base below, the hilum on the medial face.
        rounded({{-0.1, -0.95},
                 {0.25, -0.85},
                 {0.7, -0.2},
                 {0.85, 0.6},
                 {0.6, 0.92},
                 {0.1, 0.75},
                 {-0.5, 0.95},
                 {-0.85, 0.7},
                 {-0.75, -0.2},
                 {-0.4, -0.75}},
                0.1);
    } else if (name == QLatin1String("brain-side") || name == QLatin1String("brain-section")) {
        // The cerebrum with the frontal pole at the left, the temporal lobe below it, the
        // cerebellum behind and below, the brainstem running down.
        oval(0, -0.14, 0.92, 0.66);
        oval(-0.22, 0.32, 0.5, 0.3);
        oval(0.56, 0.52, 0.32, 0.24);
        bar({0.14, 0.3}, {0.2, 0.96}, 0.13);
        tilt = rng.range(-0.03, 0.03);
    } else if (name == QLatin1String("brain-top")) {
        // From above, front at the top: the two hemispheres, the cerebellum behind them and
        // the medulla leaving it.
        oval(-0.36, -0.2, 0.4, 0.72);
        oval(0.36, -0.2, 0.4, 0.72);
        oval(0, 0.6, 0.46, 0.26);
        bar({0, 0.7}, {0, 0.98}, 0.12);
    } else if (name == QLatin1String("column")) {
        // The vertebral column from the side, front at the left: its four curves, the
        // sacrum below.
        const QList<QPointF> curve{{0.05, -0.96}, {-0.08, -0.62}, {0.1, -0.22}, {0.16, 0.1},
                                   {0.0, 0.45},   {0.16, 0.75},   {0.3, 0.96}};
        for (qsizetype i = 1; i < curve.size(); ++i)
            bar(curve.at(i - 1), curve.at(i), 0.15);
        oval(0.18, 0.76, 0.2, 0.2);
    } else if (name == QLatin1String("pelvis")) {
        // From the front: the iliac wings flaring above, the sacrum between them, the pubic
        // and ischial rings below, joined at the symphysis.
        oval(-0.6, -0.3, 0.38, 0.5);
        oval(0.6, -0.3, 0.38, 0.5);
        rounded({{-0.26, -0.6}, {0.26, -0.6}, {0.12, 0.3}, {-0.12, 0.3}}, 0.1);
        oval(-0.44, 0.52, 0.3, 0.36);
        oval(0.44, 0.52, 0.3, 0.36);
        bar({-0.3, 0.72}, {0.3, 0.72}, 0.1);
    } else if (name == QLatin1String("eye")) {
        // Cut through the middle, front at the left: the globe, the cornea bulging in front,
        // the optic nerve leaving behind.
        oval(0.06, 0, 0.82, 0.86);
        oval(-0.72, 0, 0.22, 0.46);
        bar({0.78, 0.06}, {1.0, 0.12}, 0.15);
    } else if (name == QLatin1String("hand")) {
        // The palm, fingers up, the thumb to the right, the wrist below.
        rounded({{-0.5, -0.05}, {0.5, -0.05}, {0.45, 0.7}, {-0.45, 0.7}}, 0.15);
        bar({0, 0.7}, {0, 0.98}, 0.32);
        bar({-0.38, -0.05}, {-0.46, -0.74}, 0.1);
        bar({-0.13, -0.05}, {-0.15, -0.95}, 0.1);
        bar({0.12, -0.05}, {0.14, -0.9}, 0.1);
        bar({0.37, -0.05}, {0.45, -0.7}, 0.09);
        bar({0.5, 0.42}, {0.92, -0.05}, 0.11);
    } else if (name == QLatin1String("pig")) {
        // A fetal pig lying on its right side, head to the left: the snout with its disc, the
        // ear flap laid back, near and far legs ending in hooves, the umbilical cord hanging
        // from the belly and the tail curling up behind.
        oval(0.08, -0.05, 0.6, 0.42);
        oval(-0.58, -0.12, 0.28, 0.26);
        rounded({{-0.7, -0.2}, {-0.97, -0.12}, {-0.97, 0.06}, {-0.7, 0.12}}, 0.05);
        rounded({{-0.62, -0.32}, {-0.3, -0.68}, {-0.36, -0.33}}, 0.04);
        bar({-0.37, 0.2}, {-0.41, 0.84}, 0.07);
        bar({-0.22, 0.2}, {-0.25, 0.8}, 0.06);
        rounded({{0.36, 0.04},
                 {0.58, 0.02},
                 {0.6, 0.4},
                 {0.55, 0.84},
                 {0.47, 0.84},
                 {0.45, 0.46},
                 {0.34, 0.3}},
                0.05);
        bar({0.66, 0.1}, {0.7, 0.8}, 0.06);
        bar({0.66, -0.16}, {0.8, -0.28}, 0.035);
        bar({0.8, -0.28}, {0.92, -0.3}, 0.035);
        bar({0.92, -0.3}, {0.95, -0.18}, 0.035);
        bar({0.04, 0.3}, {0.1, 0.72}, 0.05);
    } else if (name == QLatin1String("pig-ventral") || name == QLatin1String("pig-opened")) {
        // A fetal pig on its back, head at the top, its limbs spread and tied as for
        // dissection: forelimbs out and forwards, hindlimbs out and back, the tail between.
        oval(0, 0.08, 0.4, 0.66);
        oval(0, -0.68, 0.26, 0.22);
        bar({0, -0.8}, {0, -0.93}, 0.1);
        for (const double side : {-1.0, 1.0}) {
            bar({0.3 * side, -0.36}, {0.62 * side, -0.52}, 0.1);
            bar({0.62 * side, -0.52}, {0.86 * side, -0.62}, 0.075);
            bar({0.28 * side, 0.5}, {0.6 * side, 0.66}, 0.11);
            bar({0.6 * side, 0.66}, {0.84 * side, 0.74}, 0.075);
        }
        bar({0, 0.72}, {0.03, 0.96}, 0.035);
    } else if (name == QLatin1String("cat")) {
        // A cat laid out for dissection, head at the top with its ears, limbs spread, the
        // long tail below.
        oval(0, 0.05, 0.36, 0.62);
        oval(0, -0.76, 0.2, 0.15);
        bar({0, -0.64}, {0, -0.45}, 0.15);
        for (const double side : {-1.0, 1.0}) {
            rounded({{0.18 * side, -0.82}, {0.16 * side, -0.98}, {0.06 * side, -0.88}}, 0.03);
            bar({0.26 * side, -0.38}, {0.55 * side, -0.52}, 0.09);
            bar({0.55 * side, -0.52}, {0.8 * side, -0.68}, 0.07);
            oval(0.84 * side, -0.7, 0.07, 0.06);
            bar({0.26 * side, 0.5}, {0.55 * side, 0.66}, 0.1);
            bar({0.55 * side, 0.66}, {0.74 * side, 0.9}, 0.07);
            oval(0.76 * side, 0.93, 0.07, 0.05);
        }
        bar({0, 0.64}, {0.04, 0.82}, 0.04);
        bar({0.04, 0.82}, {0.14, 0.98}, 0.04);
    } else if (name == QLatin1String("kidney")) {
        // A bean with its hilum, where vessels and ureter leave it, facing the viewer's right.
        shape.addPolygon(QPolygonF(SpecimenPlan::kidneyOutline()));
        shape.closeSubpath();
        tilt = rng.range(-0.05, 0.05);
        even = true;
    } else {
        return {};
    }
    // Parts that the picture's structures take belong to the specimen, such as a ureter
    // leaving the kidney, with a narrow rim round them that joins them to what they touch.
    for (const QList<QPointF>& ring : extra)
        rounded(ring, 0.03);
    // Merged and flattened at a hundred times the size, so that its curves stay round.
    const QTransform up = QTransform::fromScale(100, 100);
    const QPainterPath merged = up.map(shape).simplified();
    // Its outer edge and each pocket its parts enclose, walked round on their own: walking
    // round both at once would bridge them with a spike.
    QList<QPolygonF> rings = merged.toSubpathPolygons();
    std::stable_sort(rings.begin(), rings.end(), [](const QPolygonF& a, const QPolygonF& b) {
        return std::abs(twiceArea(a)) > std::abs(twiceArea(b));
    });
    const auto walk = [](const QPolygonF& ring, int n) {
        const QPolygonF polygon = QTransform::fromScale(0.01, 0.01).map(ring);
        // Even steps along the edge.
        QList<double> along{0};
        for (qsizetype i = 1; i < polygon.size(); ++i) {
            const QPointF d = polygon.at(i) - polygon.at(i - 1);
            along.append(along.last() + std::sqrt(d.x() * d.x() + d.y() * d.y()));
        }
        QList<QPointF> points;
        qsizetype k = 1;
        for (int i = 0; i < n; ++i) {
            const double target = along.last() * i / n;
            while (k < polygon.size() - 1 && along.at(k) < target)
                ++k;
            const double span = std::max(1e-9, along.at(k) - along.at(k - 1));
            const double t = std::clamp((target - along.at(k - 1)) / span, 0.0, 1.0);
            points.append(polygon.at(k - 1) + (polygon.at(k) - polygon.at(k - 1)) * t);
        }
        return points;
    };
    *tilted = tilt;
    if (rings.isEmpty())
        return {};
    Outline outline = contour(area, walk(rings.first(), 120), tilt, even, rng);
    const double whole = std::abs(twiceArea(rings.first()));
    for (qsizetype i = 1; i < rings.size(); ++i) {
        if (std::abs(twiceArea(rings.at(i))) > whole * 0.005)
            outline.add(contour(area, walk(rings.at(i), 40), tilt, true, rng));
    }
    return outline;
}

// The specimen's area narrowed, where need be, so that the longest word of a label, which the
// viewer cannot break, fits in the column beside it with the label's animation icon.
QRectF besideLongestWord(const QRectF& area, const ImageSpec& image, double fit, bool micrograph)
{
    double widest = 0;
    for (const Structure& s : image.structures) {
        const double icon = s.an.isEmpty() ? 0.0 : ViewerGeometry::ICON_ROOM;
        for (const QString& word : s.name.split(QLatin1Char(' ')))
            widest = std::max(widest, TextWidths::width(word, TextWidths::Face::Label) + icon);
    }
    // How far an outline may bulge past its area.
    const double spill = area.width() * (micrograph ? 0.03 : 0.09);
    const double needed = (widest + labelMargin + labelClearance + 6) / fit + spill;
    const double cut = needed - area.left();
    if (cut <= 0 || cut * 2 > area.width() * 0.5)
        return area;
    return area.adjusted(cut, 0, -cut, 0);
}

} // namespace

bool PictureLayout::bony(const ImageSpec& image)
{
    int bones = 0;
    for (const Structure& s : image.structures) {
        const Kind* k = Kind::find(s.kind);
        bones += k->texture == Kind::Texture::Bone || k->texture == Kind::Texture::Hole ||
                 k->texture == Kind::Texture::Tooth;
    }
    return bones * 2 > image.structures.size();
}

PictureLayout PictureLayout::make(const ImageSpec& image)
{
    PictureLayout layout;
    const double w = image.width;
    const double h = image.height;
    bool micrograph = false;
    for (const Structure& s : image.structures)
        micrograph = micrograph || Kind::find(s.kind)->micrograph;
    if (image.fullFrame)
        layout.area = QRectF(w * 0.06, h * 0.04, w * 0.88, h * 0.92);
    else if (micrograph)
        layout.area = QRectF(w * 0.22, h * 0.04, w * 0.56, h * 0.92);
    else
        layout.area = QRectF(w * 0.235, h * 0.06, w * 0.53, h * 0.88);
    layout.fit = ViewerGeometry().fit(w, h);
    if (!image.fullFrame)
        layout.area = besideLongestWord(layout.area, image, layout.fit, micrograph);
    layout.magnification = parseMagnification(image.mag);
    layout.micrograph = micrograph;
    // Above the lowest power the section fills the whole field of view.
    layout.filled = micrograph && !image.fullFrame && layout.magnification >= 1.0;
    Rng specimenRng(QStringLiteral("specimen:") + image.specimen);
    if (layout.filled) {
        // A field of view cut square, as an atlas sets a micrograph between its labels.
        layout.area = QRectF(layout.area.left(), 0, layout.area.width(), h);
        const QRectF a = layout.area;
        QList<QPointF> ring;
        constexpr int steps = 12;
        for (int i = 0; i < steps; ++i)
            ring.append({a.left() + a.width() * i / steps, a.top()});
        for (int i = 0; i < steps; ++i)
            ring.append({a.right(), a.top() + a.height() * i / steps});
        for (int i = 0; i < steps; ++i)
            ring.append({a.right() - a.width() * i / steps, a.bottom()});
        for (int i = 0; i < steps; ++i)
            ring.append({a.left(), a.bottom() - a.height() * i / steps});
        Outline field;
        field.addRing(ring);
        layout.specimen = field;
    } else {
        layout.specimen = specimenOutline(layout.area, micrograph, specimenRng);
        if (!image.outline.isEmpty()) {
            double tilt = 0;
            const SpecimenPlan plan = SpecimenPlan::of(image.outline);
            QList<QList<QPointF>> taken;
            for (const Structure& s : image.structures) {
                if (const SpecimenPlan::Part* part = plan.part(s.part))
                    taken += part->rings;
            }
            layout.specimen = namedOutline(image.outline, taken, layout.area, specimenRng, &tilt);
            // Tilted, then stretched over the area, as the outline's contour is.
            const double rx = layout.area.width() / 2, ry = layout.area.height() / 2;
            const double cs = DetMath::cos(tilt), sn = DetMath::sin(tilt);
            layout.frame = QTransform(rx * cs, ry * sn, -rx * sn, ry * cs, layout.area.center().x(),
                                      layout.area.center().y());
            layout.addMarks(plan, image.width / 1000.0);
        }
    }
    if (image.inset == QLatin1String("tl"))
        layout.inset = QRectF(insetMargin, insetMargin, insetWidth, insetHeight);
    else if (image.inset == QLatin1String("ml"))
        // Exactly on the border of the viewer's corner rule: y = 300 still goes top-left.
        layout.inset = QRectF(insetMargin, 300, insetWidth, insetHeight);
    else if (image.inset == QLatin1String("bl"))
        layout.inset = QRectF(insetMargin, h - insetMargin - insetHeight, insetWidth, insetHeight);
    else if (image.inset == QLatin1String("br"))
        layout.inset = QRectF(w - insetMargin - insetWidth, h - insetMargin - insetHeight,
                              insetWidth, insetHeight);
    if (!layout.inset.isNull()) {
        const QRectF shown = ViewerGeometry().inset(layout.inset);
        layout.shownInset = QRectF(shown.topLeft() / layout.fit, shown.size() / layout.fit);
    }

    if (!micrograph) {
        for (const Structure& structure : image.structures) {
            PlacedStructure placed;
            placed.structure = &structure;
            placed.kind = Kind::find(structure.kind);
            layout.structures.append(placed);
        }
        // A crowded picture whose leaders still cross a label is packed afresh, a few times.
        for (int attempt = 0; attempt <= repacks; ++attempt) {
            Rng rng(QStringLiteral("layout:") + image.specimen + QLatin1Char(':') + image.id +
                    (attempt ? QStringLiteral(":%1").arg(attempt) : QString()));
            PackedLayout::place(image, layout.specimen, layout.area, layout.structures, rng);
            layout.shapeParts(image);
            layout.placeMarkers();
            layout.arrangeLabels(image);
            if (layout.crossings() == 0)
                break;
        }
        return layout;
    }
    QList<int> bands;
    QList<int> others;
    for (int i = 0; i < image.structures.size(); ++i) {
        const Kind* kind = Kind::find(image.structures.at(i).kind);
        PlacedStructure placed;
        placed.structure = &image.structures.at(i);
        placed.kind = kind;
        layout.structures.append(placed);
        (kind->shape == Kind::Shape::Band ? bands : others).append(i);
    }
    Rng rng(QStringLiteral("layout:") + image.specimen + QLatin1Char(':') + image.id);
    double bandBottom = others.isEmpty() ? layout.area.bottom()
                                         : layout.area.top() + layout.area.height() *
                                                                   (bands.size() > 2 ? 0.6 : 0.45);
    if (!bands.isEmpty())
        bandBottom = layout.placeBands(image, bands, bandBottom, rng);
    QRectF rest = layout.area;
    if (!bands.isEmpty())
        rest.setTop(bandBottom + 8);
    for (qsizetype k = others.size() - 1; k >= 0; --k) {
        if (layout.placeInLayer(others.at(k), bands, rng))
            others.removeAt(k);
    }
    if (!others.isEmpty())
        layout.placeGrid(image, others, rest, rng);
    layout.placeMarkers();
    layout.arrangeLabels(image);
    return layout;
}

double PictureLayout::placeBands(const ImageSpec& image, const QList<int>& bands, double bottom,
                                 Rng& rng)
{
    double total = 0;
    for (int i : bands)
        total += bandWeight(structures.at(i).kind->texture);
    // A few thin layers (a membrane, a brush border) stay thin and leave the rest free.
    const double share = std::max(total, 2.4);
    // A section that fills the frame has its layers run from edge to edge.
    const double left = filled ? area.left() : area.left() - 4;
    const double right = filled ? area.right() : area.right() + 4;
    const double amplitude = std::min(14.0, (bottom - area.top()) / bands.size() / 6);
    const double scale = image.width / 1000.0;
    Rng waves(QStringLiteral("bands:") + image.specimen);
    QList<QPointF> top = ShapeMaker::waveLine(left, right, area.top() + 6, amplitude, waves);
    double y = area.top() + 6;
    for (int n = 0; n < bands.size(); ++n) {
        PlacedStructure& p = structures[bands.at(n)];
        y += (bottom - area.top() - 6) * bandWeight(p.kind->texture) / share;
        const bool last = n + 1 == bands.size();
        // Under a stratified squamous epithelium the connective tissue rises in papillae.
        const Kind::Texture below =
            last ? Kind::Texture::Loose : structures.at(bands.at(n + 1)).kind->texture;
        const bool papillae = !last && p.kind->texture == Kind::Texture::Squamous &&
                              (below == Kind::Texture::Loose || below == Kind::Texture::Dense);
        QList<QPointF> lower =
            papillae ? ShapeMaker::papillae(left, right, y,
                                            std::min(0.45 * (y - top.first().y()), 34.0 * scale),
                                            120 * scale, waves)
            : last   ? ShapeMaker::waveLine(left, right, y, amplitude * 0.5, waves)
                     : ShapeMaker::waveLine(left, right, y, amplitude, waves);
        p.shape = ShapeMaker::band(left, right, top, lower);
        p.labelLeft = n % 2 == 0;
        const double coreX = p.labelLeft ? area.left() + area.width() * rng.range(0.08, 0.3)
                                         : area.right() - area.width() * rng.range(0.08, 0.3);
        const QPointF upper(coreX, ShapeMaker::heightAt(top, coreX));
        const QPointF under(coreX, ShapeMaker::heightAt(lower, coreX));
        p.shape.core = (upper + under) / 2;
        p.shape.end1 = upper + QPointF(0, 3);
        p.shape.end2 = under - QPointF(0, 3);
        top = lower;
    }
    return y;
}

// A nucleus named after the cells of a layer ("Nucleus of basal cell") lies in that layer:
// near its base for basal cells, else in its middle, away from where the layer's own leader
// ends.
bool PictureLayout::placeInLayer(int item, const QList<int>& bands, Rng& rng)
{
    PlacedStructure& p = structures[item];
    if (p.kind->texture != Kind::Texture::Nucleus)
        return false;
    static const QStringList generic{QStringLiteral("nucleus"), QStringLiteral("of"),
                                     QStringLiteral("cell"), QStringLiteral("the")};
    QStringList words;
    for (const QString& word : p.structure->name.toLower().split(QLatin1Char(' '))) {
        if (!generic.contains(word))
            words.append(word);
    }
    const PlacedStructure* layer = nullptr;
    for (int b : bands) {
        const PlacedStructure& band = structures.at(b);
        const QString names = band.structure->name.toLower() + QLatin1Char(' ') + band.kind->name;
        for (const QString& word : words) {
            if (!layer && names.contains(word))
                layer = &band;
        }
    }
    if (!layer)
        return false;
    const double x = layer->labelLeft ? area.right() - area.width() * rng.range(0.25, 0.4)
                                      : area.left() + area.width() * rng.range(0.25, 0.4);
    // Where the layer lies at that x: a vertical line through its outline.
    const QPolygonF outline = layer->shape.outline.path().toFillPolygon();
    double top = 1e9, bottom = -1e9;
    for (qsizetype i = 0; i < outline.size(); ++i) {
        const QPointF a = outline.at(i), b = outline.at((i + 1) % outline.size());
        if ((a.x() <= x) == (b.x() <= x))
            continue;
        const double y = a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    if (bottom <= top)
        return false;
    const bool basal = words.contains(QStringLiteral("basal"));
    const double thickness = bottom - top;
    const double cy = basal ? bottom - thickness * 0.3 : (top + bottom) / 2;
    const double r = std::clamp(thickness * 0.3, 5.0, 22.0);
    p.shape = ShapeMaker::inCell(p.kind->shape, QRectF(x - r * 1.4, cy - r, r * 2.8, r * 2), false,
                                 p.structure->llt == QLatin1String("2"), rng);
    p.labelLeft = !layer->labelLeft;
    return true;
}

void PictureLayout::placeGrid(const ImageSpec& image, const QList<int>& items, const QRectF& region,
                              Rng& rng)
{
    Q_UNUSED(image);
    const qsizetype n = items.size();
    int cols = std::clamp(int(std::floor(std::sqrt(n * region.width() / region.height()) + 0.5)), 1,
                          int(n));
    if (cols == 1 && n > 2)
        cols = 2;
    const int rows = int((n + cols - 1) / cols);
    QList<double> colWeights;
    double colTotal = 0;
    for (int c = 0; c < cols; ++c) {
        colWeights.append(rng.range(0.85, 1.15));
        colTotal += colWeights.last();
    }
    // Cells in reading order; the spare ones are dropped at random.
    struct Cell
    {
        QRectF rect;
        int column;
    };
    QList<Cell> cells;
    double x = region.left();
    QList<QList<Cell>> byColumn(cols);
    for (int c = 0; c < cols; ++c) {
        const double cw = region.width() * colWeights.at(c) / colTotal;
        QList<double> rowWeights;
        double rowTotal = 0;
        for (int r = 0; r < rows; ++r) {
            rowWeights.append(rng.range(0.8, 1.2));
            rowTotal += rowWeights.last();
        }
        double y = region.top();
        for (int r = 0; r < rows; ++r) {
            const double ch = region.height() * rowWeights.at(r) / rowTotal;
            byColumn[c].append({QRectF(x, y, cw, ch), c});
            y += ch;
        }
        x += cw;
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            cells.append(byColumn.at(c).at(r));
    }
    while (cells.size() > n)
        cells.removeAt(rng.below(int(cells.size())));
    for (qsizetype k = 0; k < n; ++k) {
        PlacedStructure& p = structures[items.at(k)];
        const Cell& cell = cells.at(k);
        const QRectF r = cell.rect.adjusted(cell.rect.width() * 0.05, cell.rect.height() * 0.05,
                                            -cell.rect.width() * 0.05, -cell.rect.height() * 0.05);
        const QString llt = p.structure->llt;
        const bool bracket = llt == QLatin1String("1");
        const bool horizontalBracket = bracket && p.kind->shape == Kind::Shape::Long;
        p.shape = ShapeMaker::inCell(p.kind->shape, r, bracket && !horizontalBracket,
                                     llt == QLatin1String("2"), rng);
        const double middle = (cols - 1) / 2.0;
        p.labelLeft =
            cell.column < middle || (cell.column == middle && p.shape.core.x() < area.center().x());
    }
}

// How far the specimen and its structures reach to each side between two heights: the leftmost and
// rightmost points of its outline there, or nothing where it does not reach.
std::optional<std::pair<double, double>> PictureLayout::reach(double top, double bottom) const
{
    std::optional<std::pair<double, double>> out;
    const auto take = [&out](double x) {
        if (!out)
            out = std::pair(x, x);
        out->first = std::min(out->first, x);
        out->second = std::max(out->second, x);
    };
    for (const QPolygonF& ring : m_edges) {
        for (double y = top; y <= bottom + 0.01; y += std::max(1.0, (bottom - top) / 8)) {
            for (qsizetype i = 0; i < ring.size(); ++i) {
                const QPointF a = ring.at(i), b = ring.at((i + 1) % ring.size());
                if ((a.y() <= y) != (b.y() <= y))
                    take(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()));
            }
        }
        for (const QPointF& p : ring) {
            if (p.y() >= top && p.y() <= bottom)
                take(p.x());
        }
    }
    return out;
}

// The label as the viewer sets it when its anchor allows room pixels of width: the anchor's
// lines, and the size of the text that the viewer wraps to its width, in artwork units.
void PictureLayout::fitLabel(PlacedStructure& p, double room) const
{
    using Face = TextWidths::Face;
    const QString& name = p.structure->name;
    const double full = TextWidths::width(name, Face::Label);
    // The animation icon stands beside the text.
    if (!p.structure->an.isEmpty())
        room -= ViewerGeometry::ICON_ROOM;
    QStringList shown{name};
    p.labelLines = {name};
    if (full > room) {
        const QStringList anchor =
            TextWidths::wrap(name, room - ViewerGeometry::MULTILINE_EXTRA, Face::Label);
        QString widest;
        for (const QString& line : anchor) {
            if (line.size() > widest.size())
                widest = line;
        }
        const double anchorWidth =
            TextWidths::width(widest, Face::Label) / TextWidths::SPARE * labelFontSize / 12;
        const QStringList wrapped =
            TextWidths::wrap(name, anchorWidth + ViewerGeometry::MULTILINE_EXTRA, Face::Label);
        if (anchor.size() > 1 &&
            wrapped.size() * TextWidths::LABEL_LINE_HEIGHT >= ViewerGeometry::ONE_LINE_HEIGHT) {
            p.labelLines = anchor;
            shown = wrapped;
        }
    }
    double width = 0;
    for (const QString& line : shown)
        width = std::max(width, TextWidths::width(line, Face::Label));
    if (!p.structure->an.isEmpty())
        width += ViewerGeometry::ICON_ROOM;
    p.labelWidth = width / fit;
    p.labelHeight = TextWidths::LABEL_LINE_HEIGHT * shown.size() / fit;
}

void PictureLayout::placeLabels(const ImageSpec& image)
{
    const double w = image.width;
    const double h = image.height;
    const double edge = labelMargin / fit;
    const double clear = labelClearance / fit;
    const double gap = labelGap / fit;
    // Structures may reach past the specimen's edge: a layer runs across the whole section.
    m_edges = {specimen.path().toFillPolygon()};
    for (const PlacedStructure& p : structures)
        m_edges.append(p.shape.outline.path().toFillPolygon());
    for (bool left : {true, false}) {
        double top = edge;
        double bottom = h - edge;
        if (!shownInset.isNull() && (shownInset.center().x() < w / 2) == left) {
            if (shownInset.center().y() < h / 2)
                top = std::max(top, shownInset.bottom() + gap);
            else
                bottom = std::min(bottom, shownInset.top() - gap);
        }
        QList<PlacedStructure*> side;
        for (PlacedStructure& p : structures) {
            if (p.labelLeft == left)
                side.append(&p);
        }
        // In the order in which the leaders leave the specimen, so that they do not cross.
        std::stable_sort(side.begin(), side.end(),
                         [](const auto* a, const auto* b) { return a->snap.y() < b->snap.y(); });
        // The room beside the specimen between two heights, in screen pixels.
        const auto roomAt = [&](double y0, double y1) {
            const auto span = reach(y0 - clear, y1 + clear);
            const double limit = left ? (span ? span->first : w * 0.45) - clear - edge
                                      : w - edge - (span ? span->second : w * 0.55) - clear;
            return std::max(limit, 40.0 / fit) * fit;
        };
        QList<double> ys(side.size());
        // Each label as near its leader's start as the labels above and below let it be.
        const auto stack = [&] {
            double next = top;
            for (qsizetype i = 0; i < side.size(); ++i) {
                const PlacedStructure* p = side.at(i);
                ys[i] = std::max(next, p->snap.y() - p->labelHeight / 2);
                next = ys.at(i) + p->labelHeight + gap;
            }
            double limit = bottom;
            for (qsizetype i = side.size() - 1; i >= 0; --i) {
                ys[i] = std::max(top, std::min(ys.at(i), limit - side.at(i)->labelHeight));
                limit = ys.at(i) - gap;
            }
            for (qsizetype i = 0; i < side.size(); ++i) {
                PlacedStructure* p = side.at(i);
                const double x = left ? edge : w - edge - p->labelWidth;
                p->labelTopLeft = QPointF(Outline::snap(x), Outline::snap(ys.at(i)));
            }
        };
        for (int pass = 0; pass < 3; ++pass) {
            for (qsizetype i = 0; i < side.size(); ++i) {
                PlacedStructure* p = side.at(i);
                const double y = pass == 0 ? p->snap.y() - 10 / fit : ys.at(i);
                const double guess =
                    pass == 0 ? 2 * TextWidths::LABEL_LINE_HEIGHT / fit : p->labelHeight;
                fitLabel(*p, roomAt(y, y + guess));
            }
            stack();
        }
        // A leader that still runs through another label trades places with it, as long as
        // that leaves fewer crossings.
        const auto sideCrossings = [&] {
            int n = 0;
            for (const PlacedStructure* a : side) {
                for (const PlacedStructure* b : side)
                    n += a != b && a->leaderCrosses(*b);
            }
            return n;
        };
        int count = sideCrossings();
        for (bool improved = true; improved && count > 0;) {
            improved = false;
            // Each label whose leader crosses, with every other label of its side.
            for (qsizetype i = 0; i < side.size() && !improved; ++i) {
                const bool crossing =
                    std::any_of(side.cbegin(), side.cend(), [&](const PlacedStructure* other) {
                        return other != side.at(i) && side.at(i)->leaderCrosses(*other);
                    });
                for (qsizetype j = 0; crossing && j < side.size() && !improved; ++j) {
                    if (i == j)
                        continue;
                    side.swapItemsAt(i, j);
                    stack();
                    const int after = sideCrossings();
                    if (after < count) {
                        count = after;
                        improved = true;
                    } else {
                        side.swapItemsAt(i, j);
                        stack();
                    }
                }
            }
        }
    }
}

int PictureLayout::crossings() const
{
    int n = 0;
    for (const PlacedStructure& a : structures) {
        n += throughInset(a);
        for (const PlacedStructure& b : structures)
            n += &a != &b && a.leaderCrosses(b);
    }
    return n;
}

bool PictureLayout::throughInset(const PlacedStructure& p) const
{
    return !shownInset.isNull() && p.leaderThrough(shownInset.adjusted(-2, -2, 2, 2));
}

// Labels in their columns; a label whose leader runs through another label, or that a leader
// runs through, may go to the other side, when that leaves fewer crossings.
void PictureLayout::arrangeLabels(const ImageSpec& image)
{
    placeLabels(image);
    int count = crossings();
    for (qsizetype i = 0; i < structures.size() && count > 0; ++i) {
        PlacedStructure& p = structures[i];
        const bool involved = std::any_of(structures.cbegin(), structures.cend(),
                                          [&](const PlacedStructure& other) {
                                              return &other != &p && (p.leaderCrosses(other) ||
                                                                      other.leaderCrosses(p));
                                          }) ||
                              throughInset(p);
        if (!involved)
            continue;
        // A bracket or split leader takes its markers along to the side of its label.
        p.labelLeft = !p.labelLeft;
        placeMarkers();
        placeLabels(image);
        const int after = crossings();
        if (after < count) {
            count = after;
        } else {
            p.labelLeft = !p.labelLeft;
            placeMarkers();
            placeLabels(image);
        }
    }
}

// The strokes the viewer draws for the leader: to the label's middle, and a bracket's or a
// split's arms.
QList<QLineF> PlacedStructure::leaderStrokes() const
{
    const QRectF mine(labelTopLeft, QSizeF(labelWidth, labelHeight));
    QList<QLineF> strokes{{snap, mine.center()}};
    const QString& llt = structure->llt;
    if (llt == QLatin1String("2")) {
        strokes.append({snap1, snap});
        strokes.append({snap2, snap});
    } else if (llt == QLatin1String("1")) {
        if ((snap.y() > snap1.y() && snap.y() < snap2.y()) ||
            (snap.y() < snap1.y() && snap.y() > snap2.y())) {
            strokes.append({snap1, {snap.x(), snap1.y()}});
            strokes.append({snap2, {snap.x(), snap2.y()}});
            strokes.append({{snap.x(), snap2.y()}, {snap.x(), snap1.y()}});
        } else {
            strokes.append({snap, {snap1.x(), snap.y()}});
            strokes.append({snap, {snap2.x(), snap.y()}});
            strokes.append({{snap1.x(), snap.y()}, snap1});
            strokes.append({{snap2.x(), snap.y()}, snap2});
        }
    }
    return strokes;
}

bool PlacedStructure::leaderCrosses(const PlacedStructure& other) const
{
    return leaderThrough(QRectF(other.labelTopLeft, QSizeF(other.labelWidth, other.labelHeight))
                             .adjusted(-2, -2, 2, 2));
}

bool PlacedStructure::leaderThrough(const QRectF& box) const
{
    const QLineF edges[] = {{box.topLeft(), box.topRight()},
                            {box.topRight(), box.bottomRight()},
                            {box.bottomRight(), box.bottomLeft()},
                            {box.bottomLeft(), box.topLeft()}};
    for (const QLineF& stroke : leaderStrokes()) {
        if (box.contains(stroke.p1()) || box.contains(stroke.p2()))
            return true;
        for (const QLineF& edge : edges) {
            if (stroke.intersects(edge, nullptr) == QLineF::BoundedIntersection)
                return true;
        }
    }
    return false;
}

void PictureLayout::placeMarkers()
{
    for (PlacedStructure& p : structures) {
        const QRectF b = p.shape.outline.bounds();
        const QString llt = p.structure->llt;
        p.snap = p.shape.core;
        if (llt == QLatin1String("1")) {
            p.snap1 = p.shape.end1;
            p.snap2 = p.shape.end2;
            if (std::abs(p.snap2.y() - p.snap1.y()) < std::abs(p.snap2.x() - p.snap1.x())) {
                // Lying flat: the spine runs along the top, above both ends.
                p.snap = QPointF((p.snap1.x() + p.snap2.x()) / 2, b.top() - 14);
            } else {
                const double x = p.labelLeft ? b.left() - 14 : b.right() + 14;
                p.snap = QPointF(x, (p.snap1.y() + p.snap2.y()) / 2);
                if (p.kind->shape == Kind::Shape::Band)
                    p.snap = QPointF(p.shape.core.x() + (p.labelLeft ? -16 : 16),
                                     (p.snap1.y() + p.snap2.y()) / 2);
            }
        } else if (llt == QLatin1String("2")) {
            if (p.kind->shape == Kind::Shape::Band) {
                const double dx = p.labelLeft ? 70 : -70;
                p.snap1 = p.shape.core;
                p.snap2 = p.shape.core + QPointF(dx, 0);
                p.snap = p.shape.core + QPointF(dx / 2, -p.shape.width * 0.35 - 6);
            } else {
                p.snap1 = p.shape.end1;
                p.snap2 = p.shape.end2;
                const double x = p.labelLeft ? b.left() - 22 : b.right() + 22;
                p.snap = QPointF(x, (p.snap1.y() + p.snap2.y()) / 2);
            }
        }
        const auto snapped = [](QPointF& q) {
            q = QPointF(Outline::snap(q.x()), Outline::snap(q.y()));
        };
        snapped(p.snap);
        snapped(p.snap1);
        snapped(p.snap2);
    }
}

void PictureLayout::addMarks(const SpecimenPlan& plan, double scale)
{
    for (const SpecimenPlan::Mark& mark : plan.marks) {
        QList<QPointF> points;
        for (const QPointF& p : mark.points)
            points.append(frame.map(p));
        QPainterPath path;
        if (mark.closed) {
            Outline ring;
            ring.addRing(points);
            path = ring.path();
        } else {
            // A smooth curve through the points (Catmull-Rom), its ends held straight.
            const qsizetype n = points.size();
            path.moveTo(points.first());
            for (qsizetype i = 0; i + 1 < n; ++i) {
                const QPointF p0 = points.at(std::max<qsizetype>(i - 1, 0));
                const QPointF p1 = points.at(i), p2 = points.at(i + 1);
                const QPointF p3 = points.at(std::min(i + 2, n - 1));
                path.cubicTo(p1 + (p2 - p0) / 6, p2 - (p3 - p1) / 6, p2);
            }
        }
        marks.append({path, mark.width * scale, mark.tone});
    }
}

void PictureLayout::shapeParts(const ImageSpec& image)
{
    const SpecimenPlan plan = SpecimenPlan::of(image.outline);
    for (PlacedStructure& placed : structures) {
        const SpecimenPlan::Part* part = plan.part(placed.structure->part);
        if (!part)
            continue;
        StructureShape shape;
        QList<QPointF> centres;
        for (const QList<QPointF>& ring : part->rings) {
            QList<QPointF> mapped;
            QPointF sum;
            for (const QPointF& p : ring) {
                mapped.append(frame.map(p));
                sum += mapped.last();
            }
            shape.outline.addRing(mapped);
            centres.append(sum / double(mapped.size()));
        }
        const QPainterPath path = shape.outline.path();
        const QRectF b = path.boundingRect();
        shape.core = frame.map(part->core);
        shape.centre = b.center();
        shape.pair = centres.size() > 1;
        shape.axis = b.height() > b.width() ? QPointF(0, 1) : QPointF(1, 0);
        shape.length = std::max(b.width(), b.height());
        shape.width = std::min(b.width(), b.height());
        if (shape.pair) {
            shape.end1 = centres.first();
            shape.end2 = centres.last();
        } else {
            // Each end as far along the long axis as the part reaches from its core.
            const auto end = [&](double sign) {
                QPointF q = shape.core;
                for (double t = 0.05; t <= 0.5; t += 0.05) {
                    const QPointF next = shape.core + shape.axis * (sign * t * shape.length);
                    if (!path.contains(next))
                        break;
                    q = next;
                }
                return q;
            };
            shape.end1 = end(-0.7);
            shape.end2 = end(0.7);
        }
        if (shape.end1.y() > shape.end2.y())
            std::swap(shape.end1, shape.end2);
        placed.shape = shape;
        placed.labelLeft = shape.core.x() < area.center().x();
    }
}
