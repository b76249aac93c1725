/*
 * Paints a specimen and the structures on it in layers: an offset translucent shadow, a gradient
 * base, then texture held inside the outline by a clip path. Both entry points save and restore
 * the painter, because the helpers change pen and brush and leave them so. The texture helpers set
 * no clip themselves, and several draw past the edges they are given. Random numbers come from the
 * caller's Rng, so an added or moved call to it changes what is drawn after it.
 */
#include "GrossPainter.h"

#include "Draw.h"
#include "Rng.h"

#include <QPainter>
#include <QRadialGradient>
#include <cmath>

void GrossPainter::specimen(const PictureLayout& layout, const QColor& color, Rng& rng)
{
    const QPainterPath mass = layout.specimen.path();
    m_p.save();
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(QColor(0, 0, 0, 60));
    m_p.drawPath(mass.translated(7 * m_scale, 9 * m_scale));
    shadedFill(mass, color, 0.15);
    // Set only after the shadow, which has to show beyond the mass; the strands and lobules that
    // follow must not.
    m_p.setClipPath(mass);
    const QRectF box = mass.boundingRect();
    mottle(box, color, rng);
    // Connective strands and fat over the specimen, under the labelled structures.
    for (int i = 0; i < 14; ++i) {
        const QPointF a = rng.in(box);
        const QPointF b = a + rng.offset(160, 120) * m_scale;
        QPainterPath strand;
        strand.moveTo(a);
        const QPointF c1 = a + (b - a) / 3 + rng.offset(40, 40);
        const QPointF c2 = a + (b - a) * 2 / 3 + rng.offset(40, 40);
        strand.cubicTo(c1, c2, b);
        m_p.setBrush(Qt::NoBrush);
        // Taken in a statement of its own: C++ leaves the evaluation order of constructor
        // arguments open, so two rng calls inside the QPen could swap their values.
        const double lighter = rng.range(1.1, 1.35);
        m_p.setPen(QPen(Draw::shade(color, lighter, 70), rng.range(2, 7) * m_scale, Qt::SolidLine,
                        Qt::FlatCap, Qt::BevelJoin));
        m_p.drawPath(strand);
    }
    const QColor fat =
        m_style == Kind::Style::Cadaver ? QColor(0xa0, 0x86, 0x4c) : QColor(0xee, 0xd9, 0x9a);
    for (int i = 0; i < 5; ++i) {
        const QPointF c = rng.in(box);
        const double r = rng.range(20, 45) * m_scale;
        lobules(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), fat, 5 * m_scale, rng);
    }
    m_p.restore();
}

void GrossPainter::structure(const PlacedStructure& placed, const QColor& color, Rng& rng)
{
    const StructureShape& s = placed.shape;
    const QPainterPath path = s.outline.path();
    const QRectF box = path.boundingRect();
    const bool model = m_style == Kind::Style::Model;
    m_p.save();
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(QColor(0, 0, 0, 70));
    m_p.drawPath(path.translated(4 * m_scale, 5 * m_scale));
    // A hole takes no clip, texture or dark outline, so it leaves early and needs its own restore
    // to match the save above.
    if (placed.kind->texture == Kind::Texture::Hole) {
        hole(path, color);
        m_p.restore();
        return;
    }
    shadedFill(path, color, model ? 0.45 : 0.2);
    m_p.setClipPath(path);
    switch (placed.kind->texture) {
    case Kind::Texture::Bone:
        speckle(box, color, 1.0, rng);
        if (placed.kind->shape == Kind::Shape::Long)
            sheen(s, Draw::shade(color, 1.25));
        break;
    case Kind::Texture::Tooth:
        sheen(s, QColor(255, 255, 250));
        break;
    case Kind::Texture::Muscle:
        fibres(s, color, 3.2, rng);
        if (placed.kind->shape == Kind::Shape::Fusiform)
            tendonEnds(s, model ? QColor(0xf4, 0xf0, 0xe6) : QColor(0xd8, 0xcf, 0xb8));
        break;
    case Kind::Texture::Fibrous:
        fibres(s, Draw::shade(color, 1.1), 2.2, rng);
        sheen(s, Draw::shade(color, 1.3));
        break;
    case Kind::Texture::Nerve:
        fibres(s, Draw::shade(color, 0.9), 2.0, rng);
        sheen(s, Draw::shade(color, 1.25));
        break;
    case Kind::Texture::Vessel:
        sheen(s, Draw::shade(color, 1.6));
        break;
    case Kind::Texture::Organ:
        mottle(box, color, rng);
        break;
    case Kind::Texture::Brain:
        sulci(box, color, rng);
        break;
    case Kind::Texture::Gland:
        lobules(box, color, 9 * m_scale, rng);
        break;
    case Kind::Texture::Fat:
        lobules(box, color, 6 * m_scale, rng);
        break;
    case Kind::Texture::Cartilage:
        speckle(box, Draw::shade(color, 0.95), 0.3, rng);
        sheen(s, QColor(255, 255, 255));
        break;
    case Kind::Texture::Skin:
        speckle(box, Draw::shade(color, 0.8), 0.6, rng);
        fibres(s, Draw::shade(color, 0.9), 6, rng);
        break;
    default:
        break;
    }
    // With the clip still on, the outer half of the outline stroke would be cut off.
    m_p.setClipping(false);
    m_p.setBrush(Qt::NoBrush);
    m_p.setPen(QPen(Draw::shade(color, 0.55, 150), 1.6 * m_scale, Qt::SolidLine, Qt::FlatCap,
                    Qt::BevelJoin));
    m_p.drawPath(path);
    m_p.restore();
}

// Lights the shape from the upper left. A box 200 wide and 100 high at the origin puts the light
// at (70, 30) with radius 150: the plain colour is reached 67.5 away and the darkest shade at 150,
// just past the farthest corner.
void GrossPainter::shadedFill(const QPainterPath& path, const QColor& color, double gloss)
{
    const QRectF b = path.boundingRect();
    const double r = std::max(b.width(), b.height()) * 0.75;
    const QPointF light(b.left() + b.width() * 0.35, b.top() + b.height() * 0.3);
    QRadialGradient g(light, r, light);
    g.setColorAt(0, Draw::mix(color, QColor(255, 255, 255), gloss));
    g.setColorAt(0.45, color);
    g.setColorAt(1, Draw::shade(color, 0.55));
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(g);
    m_p.drawPath(path);
}

// The count follows the area in scaled units: 300 by 300 at scale 1 and density 1 gives 90000 / 90
// = 1000 specks, and so does 600 by 600 at scale 2. Gathering them in two paths means overlapping
// specks of one tone do not add up their opacity.
void GrossPainter::speckle(const QRectF& box, const QColor& color, double density, Rng& rng)
{
    const int n = int(box.width() * box.height() / (90 * m_scale * m_scale) * density);
    QPainterPath dark;
    QPainterPath light;
    for (int i = 0; i < n; ++i) {
        const QPointF c = rng.in(box);
        const double r = rng.range(0.5, 1.7) * m_scale;
        QPainterPath& into = rng.chance(0.7) ? dark : light;
        Draw::ellipse(into, c, r, r * rng.range(0.6, 1.0));
    }
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(Draw::shade(color, 0.62, 80));
    m_p.drawPath(dark);
    m_p.setBrush(Draw::shade(color, 1.25, 70));
    m_p.drawPath(light);
}

// Draws curves along the axis, stepping across the width and overshooting sides and ends for the
// caller's clip to trim. The axis must have unit length, as offsets along it are plain distances.
// Spacing and scale must be above zero or the loop would not advance.
void GrossPainter::fibres(const StructureShape& s, const QColor& color, double spacing, Rng& rng)
{
    const QPointF n(-s.axis.y(), s.axis.x());
    const double half = s.width / 2 + 4;
    const double len = s.length / 2 + 6;
    const double step = spacing * m_scale;
    m_p.setBrush(Qt::NoBrush);
    for (double o = -half; o <= half; o += step * rng.range(0.7, 1.3)) {
        const double bow = rng.range(-0.08, 0.08) * s.length;
        const QPointF a = s.centre + n * o - s.axis * len;
        const QPointF b = s.centre + n * o + s.axis * len;
        QPainterPath line;
        line.moveTo(a);
        line.quadTo(s.centre + n * (o + bow), b);
        const bool darker = rng.chance(0.55);
        m_p.setPen(QPen(Draw::shade(color, darker ? 0.7 : 1.3, darker ? 90 : 60),
                        rng.range(0.6, 1.4) * m_scale, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
        m_p.drawPath(line);
    }
}

// Soft patches of lighter and darker tissue. Plain fills only: every distinct gradient goes
// through the rasterizer's one shared, locked cache, which parallel painting would queue on.
void GrossPainter::mottle(const QRectF& box, const QColor& color, Rng& rng)
{
    m_p.setPen(Qt::NoPen);
    for (int i = 0; i < 28; ++i) {
        const QPointF c = rng.in(box);
        const double r = rng.range(0.06, 0.2) * std::max(box.width(), box.height());
        const double aspect = rng.range(0.6, 1.0);
        const double angle = rng.range(0, 3.14);
        m_p.setBrush(Draw::shade(color, rng.range(0.75, 1.25), 16));
        // Nested fills imitate a soft edge: at alpha 16 each, the rim of a patch is about 6%
        // covered and its middle about 18%.
        for (const double f : {1.0, 0.75, 0.5})
            m_p.drawPath(Draw::ellipse(c, r * f, r * f * aspect, angle));
    }
}

void GrossPainter::lobules(const QRectF& box, const QColor& color, double size, Rng& rng)
{
    const double step = size * 1.7;
    QPainterPath lobes;
    QPainterPath shine;
    for (double y = box.top(); y < box.bottom() + step; y += step) {
        for (double x = box.left(); x < box.right() + step; x += step) {
            const QPointF c = QPointF(x, y) + rng.offset(0.4 * step, 0.4 * step);
            const double r = size * rng.range(0.75, 1.15);
            const double ry = r * rng.range(0.75, 1.0);
            Draw::ellipseAt(lobes, c, r, ry, rng.range(0, 3));
            Draw::ellipseAt(shine, c - QPointF(r * 0.3, r * 0.3), r * 0.45, r * 0.35, 0);
        }
    }
    m_p.setBrush(Draw::shade(color, 1.02));
    m_p.setPen(QPen(Draw::shade(color, 0.6, 110), 0.8 * m_scale));
    m_p.drawPath(lobes);
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(Draw::shade(color, 1.3, 90));
    m_p.drawPath(shine);
}

// Each groove is a random walk of seven curved pieces, turning by up to 0.9 radians (about 52
// degrees) at a time. The constant 6 keeps small regions from staying bare: 260 by 200 at scale 1
// gets 20 + 6 = 26 grooves.
void GrossPainter::sulci(const QRectF& box, const QColor& color, Rng& rng)
{
    m_p.setBrush(Qt::NoBrush);
    const int n = int(box.width() * box.height() / (2600 * m_scale * m_scale)) + 6;
    for (int i = 0; i < n; ++i) {
        QPointF at = rng.in(box);
        double heading = rng.range(0, 2 * DetMath::pi);
        QPainterPath groove;
        groove.moveTo(at);
        for (int k = 0; k < 7; ++k) {
            heading += rng.range(-0.9, 0.9);
            const QPointF next =
                at + QPointF(DetMath::cos(heading), DetMath::sin(heading)) * 14 * m_scale;
            groove.quadTo((at + next) / 2 + rng.offset(4, 4), next);
            at = next;
        }
        // The light stroke, shifted up and left, goes first so that the dark groove covers part of
        // it and leaves a lit edge.
        m_p.setPen(QPen(Draw::shade(color, 1.2, 90), 4 * m_scale, Qt::SolidLine, Qt::FlatCap,
                        Qt::BevelJoin));
        m_p.drawPath(groove.translated(-1.5 * m_scale, -1.5 * m_scale));
        m_p.setPen(QPen(Draw::shade(color, 0.45, 170), 2.2 * m_scale, Qt::SolidLine, Qt::FlatCap,
                        Qt::BevelJoin));
        m_p.drawPath(groove);
    }
}

// Reverses the usual shading: dark near the middle, the given colour at 70% of the radius, paler
// at the rim.
void GrossPainter::hole(const QPainterPath& path, const QColor& color)
{
    const QRectF b = path.boundingRect();
    QRadialGradient g(b.center() + QPointF(b.width() * 0.08, b.height() * 0.1),
                      std::max(b.width(), b.height()) * 0.6);
    g.setColorAt(0, Draw::shade(color, 0.35));
    g.setColorAt(0.7, color);
    g.setColorAt(1, Draw::mix(color, QColor(0xc8, 0xb4, 0x90), 0.45));
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(g);
    m_p.drawPath(path);
    m_p.setBrush(Qt::NoBrush);
    m_p.setPen(QPen(QColor(0xe8, 0xdc, 0xc0, 110), 2 * m_scale));
    m_p.drawPath(path.translated(0.8 * m_scale, 1.2 * m_scale));
}

// Fades each end from the tip to halfway toward the centre. At length 200 the tip lies 100 from
// the centre and the fade ends at 50; past that the gradient stays clear, so the muscle's middle
// is untouched.
void GrossPainter::tendonEnds(const StructureShape& s, const QColor& color)
{
    for (const double sign : {-1.0, 1.0}) {
        const QPointF tip = s.centre + s.axis * (sign * s.length / 2);
        const QPointF inner = s.centre + s.axis * (sign * s.length * 0.25);
        QLinearGradient g(tip, inner);
        g.setColorAt(0, Draw::alpha(color, 235));
        g.setColorAt(0.55, Draw::alpha(color, 150));
        g.setColorAt(1, Draw::alpha(color, 0));
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(g);
        // The two points can lie in either order on each axis, hence normalized. Growing by the
        // width covers slanted muscles, and the clip set in structure cuts off the surplus.
        m_p.drawRect(
            QRectF(tip, inner).normalized().adjusted(-s.width, -s.width, s.width, s.width));
    }
}

// Lays a narrow, stronger stroke over a wide, faint one, so the highlight softens sideways. Its
// side depends on the axis direction: for (1, 0) it lies above the centre line, as y grows
// downwards. Width 100 gives strokes of 16 and 5; the minimums keep thin structures lit.
void GrossPainter::sheen(const StructureShape& s, const QColor& color)
{
    const QPointF n(-s.axis.y(), s.axis.x());
    const QPointF a = s.centre - s.axis * (s.length * 0.42) - n * (s.width * 0.18);
    const QPointF b = s.centre + s.axis * (s.length * 0.42) - n * (s.width * 0.18);
    m_p.setBrush(Qt::NoBrush);
    m_p.setPen(QPen(Draw::alpha(color, 90), std::max(1.5, s.width * 0.16), Qt::SolidLine,
                    Qt::FlatCap, Qt::BevelJoin));
    m_p.drawLine(a, b);
    m_p.setPen(QPen(Draw::alpha(color, 120), std::max(1.0, s.width * 0.05), Qt::SolidLine,
                    Qt::FlatCap, Qt::BevelJoin));
    m_p.drawLine(a, b);
}
