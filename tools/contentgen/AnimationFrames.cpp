/*
 * Paints a bending limb, one image per call. The constructor draws the pose, the side and the
 * colour from a generator keyed by the id; frame() only reads them, so frames can be made in any
 * order and still belong together. Each frame turns its index into an amount of bend, places the
 * bone ends from that, and derives the muscle from the bones. Painting goes from back to front:
 * background, limb outline, bones, muscle, progress bar.
 */
#include "AnimationFrames.h"

#include "DetMath.h"
#include "Draw.h"
#include "Outline.h"
#include "Rng.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

// Angles are in radians. As y points down in the image, they grow clockwise, and -pi/2 points
// straight up.
QPointF polar(double angle, double length)
{
    return {DetMath::cos(angle) * length, DetMath::sin(angle) * length};
}

// A bone from a to b with rounded, slightly thicker ends.
QPainterPath boneShape(QPointF a, QPointF b, double w)
{
    // The axis is divided by the distance between a and b, so the two points must differ.
    const QPointF d = b - a;
    const double len = std::sqrt(d.x() * d.x() + d.y() * d.y());
    const QPointF ax = d / len;
    const QPointF n(-ax.y(), ax.x());
    QList<QPointF> ring;
    const int steps = 28;
    for (int i = 0; i < steps; ++i) {
        const double phi = 2 * DetMath::pi * i / steps;
        const double u = DetMath::cos(phi);
        // u runs along the bone from 1 at b to -1 at a. The width factor stays at 0.55 while |u|
        // is below 0.6 and rises to 1 from 0.95 on, which leaves a slim shaft: with w = 7 the
        // half-width in the middle is 3.85.
        const double head = 0.55 + 0.45 * DetMath::smoothstep(0.6, 0.95, std::abs(u));
        ring.append((a + b) / 2 + ax * (u * len / 2) + n * (DetMath::sin(phi) * w * head));
    }
    Outline o;
    o.addRing(ring);
    return o.path();
}

} // namespace

AnimationFrames::AnimationFrames(const QString& id)
{
    // All five values come from one generator, so the order of the draws matters: adding or
    // swapping one changes the values drawn after it.
    Rng rng(QStringLiteral("animation:") + id);
    m_start = rng.range(0.2, 0.5);
    m_sweep = rng.range(0.7, 1.3);
    m_muscleSide = rng.chance(0.5) ? 1 : -1;
    m_upperAngle = rng.range(-2.3, -1.9);
    m_hue = rng.below(40);
}

QImage AnimationFrames::frame(int index) const
{
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0x1d, 0x2b, 0x33));
    sky.setColorAt(1, QColor(0x0a, 0x10, 0x14));
    p.fillRect(img.rect(), sky);

    const double t = double(index) / (count - 1);
    // With 45 frames, t goes from 0 at index 0 to 1 at index 44. bend is 0 at both ends and 1 at
    // index 22, so the last frame shows the same pose as the first and the clip can repeat without
    // a jump.
    const double bend = 0.5 - 0.5 * DetMath::cos(2 * DetMath::pi * t);
    const QPointF joint(width * 0.5, height * 0.55);
    const QPointF shoulder = joint + polar(m_upperAngle, 105);
    // Adding pi to the upper angle would carry the upper bone on in a straight line. The bend is
    // taken off that: with m_start 0.3 and m_sweep 1.0 the joint goes from 0.3 to 1.3 radians and
    // back, and m_muscleSide sets the direction.
    const double lowerAngle =
        m_upperAngle + DetMath::pi - (m_start + m_sweep * bend) * m_muscleSide;
    const QPointF hand = joint + polar(lowerAngle, 100);

    // The limb's outline, faint, behind the bones.
    QPainterPath limb;
    limb.moveTo(shoulder);
    limb.lineTo(joint);
    limb.lineTo(hand);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xc9, 0x9a, 0x80, 55), 38, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(limb);
    p.setPen(QPen(QColor(0xc9, 0x9a, 0x80, 40), 30, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(limb);

    const QColor bone(0xe8, 0xde, 0xc4);
    for (const auto& [a, b] : {std::pair{shoulder, joint}, std::pair{joint, hand}}) {
        const QPainterPath path = boneShape(a, b, 7);
        QRadialGradient g((a + b) / 2 - QPointF(4, 4), 60);
        g.setColorAt(0, Draw::shade(bone, 1.08));
        g.setColorAt(1, Draw::shade(bone, 0.7));
        p.setPen(QPen(Draw::shade(bone, 0.5), 1));
        p.setBrush(g);
        p.drawPath(path);
    }

    // The muscle runs from the upper bone to just past the joint on the lower one; it bulges as
    // it shortens.
    const QPointF upperAxis = (joint - shoulder) / 105;
    // The divisors 105 and 100 are the bone lengths used above to place shoulder and hand, which
    // makes both axes unit vectors. Change a length and its divisor together.
    const QPointF lowerAxis = (hand - joint) / 100;
    const QPointF side(-upperAxis.y() * m_muscleSide, upperAxis.x() * m_muscleSide);
    const QPointF origin = shoulder + upperAxis * 22 + side * 6;
    const QPointF insertion = joint + lowerAxis * 24 + side * 4;
    const QPointF span = insertion - origin;
    const double length = std::sqrt(span.x() * span.x() + span.y() * span.y());
    // Length times thickness is constant, which gives the bulge: a span of 125 is 12 thick, one of
    // 100 is 15.
    const double thickness = 1500 / length;
    const QPointF ax = span / length;
    QPointF n(-ax.y(), ax.x());
    // The normal is turned to the muscle's side, since the ring below is fuller on the positive
    // side of n.
    if (n.x() * side.x() + n.y() * side.y() < 0)
        n = -n;
    QList<QPointF> ring;
    const int steps = 30;
    for (int i = 0; i < steps; ++i) {
        const double phi = 2 * DetMath::pi * i / steps;
        const double u = DetMath::cos(phi);
        const double s = DetMath::sin(phi);
        // The width tapers to a fifth towards the ends, and the side facing the joint gets 0.55 of
        // it. The later shift by half * 0.3 moves the belly outwards: with thickness 15 the middle
        // reaches about 19.5 on the outer side and 5.8 on the inner.
        const double half = thickness * (0.2 + 0.8 * (1 - u * u)) * (s > 0 ? 1.0 : 0.55);
        ring.append((origin + insertion) / 2 + ax * (u * length / 2) + n * (s * half + half * 0.3));
    }
    Outline muscle;
    muscle.addRing(ring);
    const QPainterPath mpath = muscle.path();
    const QColor red(0xb8 + m_hue / 2, 0x32 + m_hue / 3, 0x2c);
    QRadialGradient mg((origin + insertion) / 2 + n * thickness * 0.5, length * 0.6);
    mg.setColorAt(0, Draw::shade(red, 1.35));
    mg.setColorAt(1, Draw::shade(red, 0.6));
    p.setPen(Qt::NoPen);
    p.setBrush(mg);
    p.drawPath(mpath);
    // The fibre lines overshoot the muscle's ends and are cut by the clip. The save and restore
    // pair confines that clip to them; without it the pale line and the bar below would be clipped
    // too.
    p.save();
    p.setClipPath(mpath);
    p.setBrush(Qt::NoBrush);
    for (int k = -6; k <= 6; ++k) {
        // For negative odd k the remainder is -1, which still counts as true, so dark and light
        // fibres alternate over the whole range.
        p.setPen(QPen(Draw::shade(red, k % 2 ? 0.7 : 1.25, 110), 1));
        const QPointF o = n * (k * thickness / 7 + thickness * 0.3);
        p.drawLine(origin + o - ax * 4, insertion + o + ax * 4);
    }
    p.restore();
    p.setPen(QPen(QColor(0xf2, 0xee, 0xe0), 2.5, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    p.drawLine(insertion - ax * 8, insertion + ax * 2);

    // A bar along the bottom shows how far through the movement the frame is.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x17, 0xbc, 0xbc));
    p.drawRect(QRectF(10, height - 12, (width - 20) * t, 4));
    // Painting has to end before the image it works on is handed back.
    p.end();
    return img;
}
