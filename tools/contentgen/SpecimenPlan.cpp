/*
 * Holds hand-placed plans of organs, brains, skulls and animals in a plane of roughly -1 to 1 each
 * way, x to the right and y downwards. SpecimenPlan::of compares the outline's name and runs one
 * builder on an empty plan. The builder appends parts, each with a name, its rings and a core
 * point, and marks, which are point lists with a width and a tone. Helpers supply ellipses, tubes
 * and wavy furrows, and the kidney and the brain's side view take their edges from shared curves
 * so that neighbouring parts fit together.
 */
#include "SpecimenPlan.h"

#include "DetMath.h"

#include <algorithm>
#include <cmath>

namespace {

using Ring = QList<QPointF>;
using Tone = SpecimenPlan::Mark::Tone;

// The angle is in radians from the positive x axis. As y grows downwards it turns clockwise on
// screen, so pi / 2 lies straight below the centre.
QPointF polar(QPointF centre, double angle, double radius)
{
    return centre + QPointF(DetMath::cos(angle), DetMath::sin(angle)) * radius;
}

// The points run clockwise on screen and stop one step before the start: 20 steps stand 18 degrees
// apart, the last at 342. turn, in radians, rotates the ellipse about its own centre, and a
// positive one is clockwise too.
Ring ellipse(QPointF centre, double rx, double ry, double turn = 0, int steps = 20)
{
    Ring ring;
    const double cs = DetMath::cos(turn), sn = DetMath::sin(turn);
    for (int i = 0; i < steps; ++i) {
        const double a = 2 * DetMath::pi * i / steps;
        const double x = rx * DetMath::cos(a), y = ry * DetMath::sin(a);
        ring.append(centre + QPointF(x * cs - y * sn, x * sn + y * cs));
    }
    return ring;
}

// A ring round a polyline, width across, its ends rounded off a little.
Ring tube(const QList<QPointF>& line, double width)
{
    // Needs at least two points in line, since each cap looks at a neighbour. The result has 2n +
    // 2 points: the left side forwards, a cap, the right side backwards and the other cap.
    Ring left, right;
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        // The direction at a point is taken between its two neighbours, so a bend is shared by the
        // segments on either side of it. At the ends the index is clamped to the point itself. The
        // floor of 1e-9 below keeps coincident points from causing a division by zero.
        const QPointF d = line.at(std::min(i + 1, n - 1)) - line.at(std::max<qsizetype>(i - 1, 0));
        const double len = std::max(1e-9, std::sqrt(d.x() * d.x() + d.y() * d.y()));
        const QPointF normal(-d.y() / len, d.x() / len);
        left.append(line.at(i) + normal * (width / 2));
        right.append(line.at(i) - normal * (width / 2));
    }
    // Adds one point beyond the end, in the direction the line leaves it, by a little under half
    // the width: a tube 0.2 wide gains 0.09 at each end.
    const auto cap = [&](qsizetype at, qsizetype from) {
        const QPointF d = line.at(at) - line.at(from);
        const double len = std::max(1e-9, std::sqrt(d.x() * d.x() + d.y() * d.y()));
        return line.at(at) + d / len * (width * 0.45);
    };
    Ring ring = left;
    ring.append(cap(n - 1, n - 2));
    for (qsizetype i = n - 1; i >= 0; --i)
        ring.append(right.at(i));
    ring.append(cap(0, 1));
    return ring;
}

// Works on its own copy. A reversed inner arc added behind an outer one closes a band without
// crossing edges, and a reversed ring inside another winds the opposite way, as the hole in the
// mandible needs.
Ring reversed(Ring ring)
{
    std::reverse(ring.begin(), ring.end());
    return ring;
}

SpecimenPlan::Mark groove(const QList<QPointF>& points, double width = 3)
{
    return {points, false, width, Tone::Groove};
}

// A furrow of the brain does not run straight: points between the given ones swing to either
// side of the line by up to amplitude.
QList<QPointF> meander(const QList<QPointF>& line, double amplitude)
{
    // Fractions of the amplitude. None exceeds 1 in size, so a point never leaves the line by more
    // than the amplitude, and the signs alternate even across the wrap from the last entry to the
    // first.
    static constexpr double swing[] = {0.8, -0.55, 1.0, -0.9, 0.4, -0.7, 0.95, -0.35};
    QList<QPointF> out{line.first()};
    // Chooses the first swing from the line's starting point, so a line has the same bends each
    // time it is built. A start at (0, -0.9) gives 32.3, and 32 % 8 is 0. The 80 keeps the sum
    // positive for the lines used here; a negative sum could give a negative remainder, which is
    // no index into the table.
    int k = int(line.first().x() * 37 + line.first().y() * 53 + 80) % 8;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF a = line.at(i - 1), b = line.at(i);
        const QPointF d = b - a;
        const double len = std::max(1e-9, std::sqrt(d.x() * d.x() + d.y() * d.y()));
        const QPointF normal(-d.y() / len, d.x() / len);
        // About one step for each 0.07 of length, but at least two. A segment 0.3 long has 4 steps
        // and so 3 swinging points between its ends. The given points a and b are not moved, so a
        // furrow still passes through them exactly.
        const int steps = std::max(2, int(len / 0.07));
        for (int j = 1; j < steps; ++j) {
            out.append(a + d * (double(j) / steps) + normal * (amplitude * swing[k]));
            k = (k + 1) % 8;
        }
        out.append(b);
    }
    return out;
}

// Has a fixed width of 1.5. Where a cavity needs another width or has to stay an open line, the
// builder writes the mark out itself.
SpecimenPlan::Mark cavity(const QList<QPointF>& points)
{
    return {points, true, 1.5, Tone::Cavity};
}

// The kidney cut in the frontal plane, hilum to the viewer's right: a bean round c.
constexpr QPointF kidneyCentre(-0.08, 0);

// The distance from kidneyCentre to the outline: an ellipse with half axes 0.86 and 0.95 in polar
// form, dented at angle 0 for the hilum. At angle 0 the notch is 0.58 and the radius 0.58 * 0.86,
// about 0.5; at pi the dent has all but gone and the radius is about 0.86.
double kidneyRadius(double angle)
{
    const double a = 0.86, b = 0.95;
    const double c = DetMath::cos(angle) / a, s = DetMath::sin(angle) / b;
    // Brings the angle into -pi to pi, so that its distance from the hilum is measured the short
    // way round: 5.08 becomes about -1.2. Without this the dent would be missing for angles near 2
    // pi.
    const double off = std::remainder(angle, 2 * DetMath::pi);
    // q is 1 at half a radian from the hilum, where the dent has half its depth: 1 - 0.42 / 2 =
    // 0.79. Using q squared below keeps the bottom of the dent broad and its sides steep.
    const double q = off * off / 0.25;
    const double notch = 1 - 0.42 / (1 + q * q);
    return notch / std::sqrt(c * c + s * s);
}

// Places a point by angle and by fraction of the outline's radius, so layers built from it share
// the bean shape, dent included. A fraction of 1 lies on the outline; a larger one lies outside,
// as for the adrenal.
QPointF kidneyAt(double angle, double fraction)
{
    return polar(kidneyCentre, angle, kidneyRadius(angle) * fraction);
}

// Both ends are included, so there are steps + 1 points. They run from from to to, and callers
// append further points in an order that continues this direction.
Ring kidneyArc(double from, double to, double fraction, int steps)
{
    Ring arc;
    for (int i = 0; i <= steps; ++i)
        arc.append(kidneyAt(from + (to - from) * i / steps, fraction));
    return arc;
}

// The pyramids stand 0.68 apart and reach 0.26 to either side, which leaves a gap of 0.16 between
// neighbours. None stands near angle 0, where the sinus opens.
constexpr double pyramidAngles[] = {1.0, 1.68, 2.36, 3.04, 3.72, 4.4, 5.08};
constexpr double pyramidHalf = 0.26;
constexpr double medullaOuter = 0.76;
constexpr double papilla = 0.36;
constexpr int labelledPyramid = 5; // the one the bracket of "Renal pyramid" spans
// Half way between the pyramids at 3.04 and 3.72. It has to move with them, because kidney
// recognises the labelled gap by comparing this value with the midpoint.
constexpr double labelledColumn = 3.38;

// A wedge with its base on an arc towards the cortex and a blunt tip towards the sinus. The arc
// ends at the larger angle, so the three points of the tip run from the larger angle to the
// smaller; in the opposite order the sides would cross.
Ring pyramid(double angle)
{
    Ring ring = kidneyArc(angle - pyramidHalf, angle + pyramidHalf, medullaOuter, 4);
    ring.append(kidneyAt(angle + 0.06, papilla + 0.04));
    ring.append(kidneyAt(angle, papilla));
    ring.append(kidneyAt(angle - 0.06, papilla + 0.04));
    return ring;
}

void kidney(SpecimenPlan& plan)
{
    // The cortex: a band under the capsule, reaching in between the pyramids as the renal
    // columns, open at the sinus.
    const double first = pyramidAngles[0] - pyramidHalf - 0.12;
    // first and last come to 0.62 and 5.46. The cortex runs between them round the side away from
    // the hilum and leaves the stretch round angle 0 open.
    const double last = pyramidAngles[6] + pyramidHalf + 0.12;
    Ring cortex = kidneyArc(first, last, 0.95, 28);
    // The cortex's inner edge, built backwards from last to first so that it closes the outer arc
    // into one ring. It passes just outside the base of each pyramid at 0.78 and dips to 0.46 in
    // the gaps between them.
    Ring inner;
    inner.append(kidneyAt(last, 0.5));
    for (int k = 6; k >= 0; --k) {
        const double a = pyramidAngles[k];
        inner.append(kidneyAt(a + pyramidHalf + 0.03, medullaOuter + 0.02));
        inner.append(kidneyAt(a, medullaOuter + 0.02));
        inner.append(kidneyAt(a - pyramidHalf - 0.03, medullaOuter + 0.02));
        if (k > 0) {
            const double gap = (a + pyramidAngles[k - 1]) / 2;
            // The labelled gap, (3.72 + 3.04) / 2 = 3.38, gets no dip here, because the column
            // part that follows fills it with a ring of its own. The comparison has a tolerance
            // since the midpoint is a rounded floating-point value.
            if (std::abs(gap - labelledColumn) > 0.01)
                inner.append(kidneyAt(gap, 0.46));
        }
    }
    inner.append(kidneyAt(first, 0.5));
    cortex += inner;
    plan.parts.append({QStringLiteral("cortex"), {cortex}, kidneyAt(3.9, 0.86)});

    plan.parts.append(
        {QStringLiteral("column"),
         {{kidneyAt(labelledColumn - 0.1, medullaOuter - 0.01), kidneyAt(labelledColumn, 0.45),
           kidneyAt(labelledColumn + 0.1, medullaOuter - 0.01)}},
         kidneyAt(labelledColumn, 0.64)});
    // Leaves out the labelled pyramid, which is added next as a part of its own, so that the two
    // do not cover the same ground. The core therefore has to lie on one of the other pyramids; it
    // is on the third.
    SpecimenPlan::Part medulla{QStringLiteral("medulla"), {}, kidneyAt(pyramidAngles[2], 0.58)};
    for (int k = 0; k < 7; ++k) {
        if (k != labelledPyramid)
            medulla.rings.append(pyramid(pyramidAngles[k]));
    }
    plan.parts.append(medulla);
    plan.parts.append({QStringLiteral("pyramid"),
                       {pyramid(pyramidAngles[labelledPyramid])},
                       kidneyAt(pyramidAngles[labelledPyramid], 0.6)});
    // A thin band from the outline in to 0.955, just clear of the cortex, whose edge is at 0.95.
    // It covers the angles 2.3 to 4.0, and the adrenal begins at 4.15, so those two stay apart as
    // well.
    plan.parts.append({QStringLiteral("capsule"),
                       {kidneyArc(2.3, 4.0, 1.0, 10) + reversed(kidneyArc(2.3, 4.0, 0.955, 10))},
                       kidneyAt(3.15, 0.977)});
    // The pelvis funnels from the calyces to the ureter at the hilum.
    plan.parts.append({QStringLiteral("pelvis"),
                       {{{0.52, -0.12},
                         {0.3, -0.16},
                         {0.14, -0.2},
                         {0.0, -0.12},
                         {-0.08, 0.0},
                         {0.0, 0.12},
                         {0.14, 0.2},
                         {0.3, 0.16},
                         {0.52, 0.12}}},
                       {0.2, 0.0}});
    // A fraction of 0.34 lies just beyond the tip of the last pyramid, which is at 0.36. Taking
    // the angle from the table makes the calyx follow that pyramid if it is moved.
    const QPointF calyxEnd = kidneyAt(pyramidAngles[6], papilla - 0.02);
    plan.parts.append(
        {QStringLiteral("calyx"),
         {tube({{0.16, -0.14}, (QPointF(0.16, -0.14) + calyxEnd) / 2, calyxEnd}, 0.08)},
         (QPointF(0.16, -0.14) + calyxEnd) / 2});
    plan.parts.append({QStringLiteral("ureter"),
                       {tube({{0.58, 0.15}, {0.66, 0.26}, {0.72, 0.5}, {0.76, 0.86}}, 0.09)},
                       {0.72, 0.5}});
    plan.parts.append({QStringLiteral("renal-artery"),
                       {tube({{0.62, -0.2}, {0.44, -0.2}, {0.3, -0.25}, {0.2, -0.27}}, 0.06)},
                       {0.44, -0.2}});
    plan.parts.append({QStringLiteral("renal-vein"),
                       {tube({{0.62, 0.2}, {0.44, 0.2}, {0.3, 0.25}, {0.2, 0.27}}, 0.07)},
                       {0.44, 0.2}});
    // The inner arc at 0.985 dips slightly under the outline, so the adrenal sits on the kidney
    // without a gap. Its angles lie round 3 pi / 2, about 4.71, which is straight up.
    plan.parts.append({QStringLiteral("adrenal"),
                       {kidneyArc(4.15, 5.0, 1.16, 8) + reversed(kidneyArc(4.15, 5.0, 0.985, 8))},
                       kidneyAt(4.55, 1.08)});
    // The cortex's edge against the capsule and the medulla shows as a fine line.
    plan.marks.append(groove(kidneyArc(first, last, 0.95, 28), 2));
}

// The heart from the front, or (side -1) its sulci from behind, mirrored.
void heart(SpecimenPlan& plan, double side)
{
    // Side -1 mirrors the marks that follow. The parts of the back view are written in mirrored
    // coordinates already and do not pass through this; doing so would put them on the wrong side.
    const auto at = [side](double x, double y) { return QPointF(x * side, y); };
    // The coronary sulcus between atria and ventricles, and the interventricular sulcus
    // running to the notch beside the apex; the vessels' edges where they leave the base.
    plan.marks.append(groove(
        {at(-0.3, -0.22), at(0.0, -0.3), at(0.2, -0.3), at(0.42, -0.24), at(0.66, -0.12)}, 4));
    plan.marks.append(groove({at(0.4, -0.22), at(0.42, 0.2), at(0.5, 0.64), at(0.56, 0.8)}, 4));
    plan.marks.append(groove({at(-0.14, -0.36), at(-0.14, -0.78)}, 2.5));
    plan.marks.append(groove({at(0.1, -0.34), at(0.14, -0.66)}, 2.5));
    if (side < 0) {
        // From behind: the left atrium with the pulmonary veins entering it from both sides,
        // the coronary sinus in the sulcus below it, the inferior vena cava entering the right
        // atrium, the posterior interventricular artery in its sulcus.
        plan.parts.append(
            {QStringLiteral("left-atrium"), {ellipse({-0.1, -0.48}, 0.26, 0.14)}, {-0.1, -0.48}});
        plan.parts.append({QStringLiteral("pulmonary-veins"),
                           {tube({{-0.38, -0.5}, {-0.62, -0.56}}, 0.09),
                            tube({{0.18, -0.5}, {0.4, -0.56}}, 0.09)},
                           {-0.5, -0.53}});
        plan.parts.append({QStringLiteral("coronary-sinus"),
                           {tube({{-0.56, -0.16}, {-0.3, -0.26}, {0.04, -0.31}}, 0.075)},
                           {-0.26, -0.27}});
        plan.parts.append({QStringLiteral("inferior-vena-cava"),
                           {tube({{0.44, -0.12}, {0.47, 0.1}, {0.5, 0.3}}, 0.14)},
                           {0.47, 0.1}});
        // Follows the mirrored interventricular sulcus: at(0.42, 0.2) with side -1 is (-0.42,
        // 0.2), the middle point here.
        plan.parts.append({QStringLiteral("posterior-interventricular-artery"),
                           {tube({{-0.4, -0.16}, {-0.42, 0.2}, {-0.49, 0.6}}, 0.045)},
                           {-0.42, 0.2}});
        return;
    }
    // The back view has returned above, so from here on side is 1 and at leaves the points as
    // written.
    const auto ring = [&](std::initializer_list<QPointF> points) {
        Ring r;
        for (const QPointF& p : points)
            r.append(at(p.x(), p.y()));
        return r;
    };
    // The turn is multiplied by side as well, since a mirrored ellipse leans the other way.
    plan.parts.append({QStringLiteral("right-atrium"),
                       {ellipse(at(-0.5, -0.06), 0.25, 0.3, 0.15 * side)},
                       at(-0.52, -0.04)});
    plan.parts.append({QStringLiteral("right-auricle"),
                       {ellipse(at(-0.36, -0.34), 0.15, 0.085, -0.35 * side)},
                       at(-0.36, -0.34)});
    plan.parts.append({QStringLiteral("right-ventricle"),
                       {ring({{-0.24, -0.14},
                              {0.02, -0.26},
                              {0.2, -0.27},
                              {0.34, -0.2},
                              {0.35, 0.1},
                              {0.4, 0.5},
                              {0.16, 0.5},
                              {-0.14, 0.34},
                              {-0.24, 0.12}})},
                       at(0.06, 0.1)});
    // The rings of the two ventricles leave a strip between them for the artery in the sulcus. At
    // y = 0.16 the right one ends near x = 0.36 and the left one begins near 0.44; the artery,
    // 0.045 wide round 0.41, fits in between.
    plan.parts.append({QStringLiteral("left-ventricle"),
                       {ring({{0.46, -0.2},
                              {0.62, -0.1},
                              {0.7, 0.2},
                              {0.64, 0.6},
                              {0.52, 0.62},
                              {0.46, 0.34},
                              {0.43, 0.04}})},
                       at(0.56, 0.2)});
    plan.parts.append({QStringLiteral("apex"),
                       {ring({{0.5, 0.7}, {0.64, 0.68}, {0.66, 0.84}, {0.58, 0.9}})},
                       at(0.6, 0.78)});
    plan.parts.append({QStringLiteral("left-auricle"),
                       {ellipse(at(0.52, -0.36), 0.14, 0.085, 0.3 * side)},
                       at(0.52, -0.36)});
    plan.parts.append(
        {QStringLiteral("aorta"),
         {tube({at(-0.04, -0.36), at(-0.03, -0.7), at(0.06, -0.86), at(0.36, -0.9)}, 0.2)},
         at(-0.03, -0.66)});
    plan.parts.append({QStringLiteral("pulmonary-trunk"),
                       {tube({at(0.2, -0.3), at(0.26, -0.52), at(0.32, -0.68)}, 0.22)},
                       at(0.26, -0.5)});
    plan.parts.append({QStringLiteral("superior-vena-cava"),
                       {tube({at(-0.42, -0.4), at(-0.42, -0.9)}, 0.18)},
                       at(-0.42, -0.66)});
    // A short bridge from the upper end of the pulmonary trunk to the lower side of the aortic
    // arch. Its ends depend on both tubes and have to move with them.
    plan.parts.append({QStringLiteral("ligamentum-arteriosum"),
                       {tube({at(0.3, -0.74), at(0.2, -0.8)}, 0.05)},
                       at(0.25, -0.77)});
    plan.parts.append({QStringLiteral("interventricular-artery"),
                       {tube({at(0.39, -0.2), at(0.41, 0.2), at(0.46, 0.64)}, 0.045)},
                       at(0.405, 0.16)});
    plan.parts.append(
        {QStringLiteral("great-cardiac-vein"),
         {tube({at(0.62, -0.2), at(0.5, -0.14), at(0.465, 0.06), at(0.49, 0.36)}, 0.04)},
         at(0.47, 0.04)});
    plan.parts.append(
        {QStringLiteral("right-coronary-artery"),
         {tube({at(-0.04, -0.3), at(-0.24, -0.16), at(-0.3, 0.1), at(-0.22, 0.4)}, 0.045)},
         at(-0.29, 0.06)});
    plan.parts.append(
        {QStringLiteral("coronary-sulcus"),
         {tube({at(-0.22, -0.25), at(0.0, -0.31), at(0.2, -0.31), at(0.42, -0.26), at(0.62, -0.16)},
               0.045)},
         at(0.1, -0.31)});
    // Overlaps the chambers: its core, (0.14, 0.2), also lies within the right ventricle's ring,
    // so a position alone does not tell which part is meant. The ring is large and gets 28 points
    // instead of 20.
    plan.parts.append({QStringLiteral("pericardium"),
                       {ellipse(at(0.06, 0.04), 0.66, 0.56, 0.2 * side, 28)},
                       at(0.14, 0.2)});
}

// A brain from its left side, frontal pole at the viewer's left: the lobes between the
// central and lateral sulci, the cerebellum behind and below, the brainstem.
constexpr QPointF cerebrumCentre(0, -0.14);
// Half axes of the ellipse that serves as the cerebrum's outline. With the centre at y = -0.14 it
// reaches from -0.77 at the crown to 0.49.
constexpr double cerebrumX = 0.88, cerebrumY = 0.63;

// Negative angles lie above the centre: -pi / 2 is the crown and -pi the frontal pole. from may be
// larger than to, and the arc then runs anticlockwise on screen, as for the frontal lobe.
Ring cerebrumArc(double from, double to, int steps)
{
    Ring arc;
    for (int i = 0; i <= steps; ++i) {
        const double t = from + (to - from) * i / steps;
        arc.append(cerebrumCentre +
                   QPointF(cerebrumX * DetMath::cos(t), cerebrumY * DetMath::sin(t)));
    }
    return arc;
}

// This line and the next serve brainSide both as parts and as marks, and the lobes are laid out
// along them. They are built when the program starts, not at compile time, so static initialisers
// in other files must not rely on them.
const Ring centralSulcus{{0.06, -0.77}, {0.02, -0.55}, {-0.05, -0.3}, {-0.1, -0.07}};
const Ring lateralSulcus{{-0.62, 0.12}, {-0.3, 0.06}, {0.05, -0.02}, {0.3, -0.12}, {0.4, -0.22}};

void brainSide(SpecimenPlan& plan)
{
    // The arc starts at about (0.06, -0.77), the upper end of the central sulcus, and passes the
    // frontal pole to about (-0.76, 0.18). The points added next bring the ring back above the
    // lateral sulcus and up in front of the central one.
    Ring frontal = cerebrumArc(-1.5, -3.68, 12);
    frontal += Ring{{-0.3, 0.03}, {-0.12, -0.01}};
    frontal += Ring{{-0.08, -0.3}, {-0.01, -0.55}};
    plan.parts.append({QStringLiteral("frontal"), {frontal}, {-0.5, -0.36}});
    // Keeps clear of the central sulcus on its other side. At y = -0.3 the frontal lobe ends at x
    // = -0.08, the sulcus runs at -0.05 and this lobe begins at -0.01, so the sulcus part, 0.05
    // wide, fits into the strip. Moving one of the three means moving the others.
    Ring parietal = cerebrumArc(-1.44, -0.84, 6);
    parietal += Ring{{0.6, -0.4}, {0.54, -0.06}, {0.34, -0.17}, {0.05, -0.06}, {-0.05, -0.08}};
    parietal += Ring{{-0.01, -0.3}, {0.06, -0.55}};
    plan.parts.append({QStringLiteral("parietal"), {parietal}, {0.32, -0.5}});
    // Begins 0.06 radians after the end of the parietal arc, which leaves a narrow gap between the
    // two lobes at the outline.
    Ring occipital = cerebrumArc(-0.78, 0.42, 8);
    occipital += Ring{{0.6, 0.12}, {0.64, -0.4}};
    plan.parts.append({QStringLiteral("occipital"), {occipital}, {0.74, -0.16}});
    plan.parts.append({QStringLiteral("temporal"),
                       {{{-0.6, 0.16},
                         {-0.3, 0.1},
                         {0.05, 0.03},
                         {0.32, -0.08},
                         {0.54, 0.1},
                         {0.46, 0.22},
                         {0.26, 0.32},
                         {0.0, 0.44},
                         {-0.3, 0.52},
                         {-0.58, 0.44},
                         {-0.7, 0.3}}},
                       {-0.2, 0.28}});
    plan.parts.append(
        {QStringLiteral("cerebellum"), {ellipse({0.58, 0.52}, 0.27, 0.19, 0.08)}, {0.6, 0.54}});
    plan.parts.append({QStringLiteral("pons"), {ellipse({0.17, 0.63}, 0.11, 0.09)}, {0.17, 0.63}});
    plan.parts.append(
        {QStringLiteral("medulla"), {tube({{0.18, 0.76}, {0.2, 0.94}}, 0.16)}, {0.19, 0.85}});
    // The part is a smooth tube along the given points, while the mark below swings about them.
    // Its amplitude of 0.012 is less than the 0.025 the tube reaches to either side, so the drawn
    // furrow stays within the part.
    plan.parts.append({QStringLiteral("central-sulcus"), {tube(centralSulcus, 0.05)}, {0.0, -0.4}});
    plan.parts.append(
        {QStringLiteral("lateral-sulcus"), {tube(lateralSulcus, 0.05)}, {-0.12, 0.02}});
    plan.marks.append(groove(meander(centralSulcus, 0.012), 4.5));
    plan.marks.append(groove(meander(lateralSulcus, 0.01), 5));
    // Pre- and postcentral, frontal, temporal and intraparietal sulci; the notch before the
    // occipital lobe; the fissure over the cerebellum and its folia.
    for (const Ring& line :
         {Ring{{-0.16, -0.74}, {-0.21, -0.42}, {-0.28, -0.1}},
          Ring{{0.24, -0.74}, {0.2, -0.45}, {0.12, -0.14}},
          Ring{{-0.22, -0.55}, {-0.5, -0.52}, {-0.76, -0.42}},
          Ring{{-0.26, -0.27}, {-0.52, -0.2}, {-0.78, -0.1}},
          Ring{{-0.55, 0.3}, {-0.2, 0.26}, {0.14, 0.17}, {0.4, 0.04}},
          Ring{{-0.48, 0.46}, {-0.1, 0.44}, {0.24, 0.34}},
          Ring{{0.24, -0.36}, {0.5, -0.4}, {0.74, -0.3}}, Ring{{0.6, -0.62}, {0.64, -0.42}},
          Ring{{0.56, 0.16}, {0.7, 0.02}, {0.84, 0.0}}}) {
        plan.marks.append(groove(meander(line, 0.02), 3.5));
    }
    // The folia are drawn without meander: they run only about 0.1 apart, and parallel curves keep
    // them from looking like sulci.
    for (const Ring& line :
         {Ring{{0.34, 0.4}, {0.58, 0.34}, {0.84, 0.42}},
          Ring{{0.33, 0.5}, {0.6, 0.44}, {0.85, 0.52}}, Ring{{0.35, 0.6}, {0.6, 0.56}, {0.82, 0.6}},
          Ring{{0.42, 0.68}, {0.6, 0.66}, {0.74, 0.68}}})
        plan.marks.append(groove(line, 2.2));
    // This line and the next mark off the pons above and below; its ellipse spans y from 0.54 to
    // 0.72.
    plan.marks.append(groove({{0.06, 0.52}, {0.3, 0.5}}, 2.5));
    plan.marks.append(groove({{0.08, 0.72}, {0.3, 0.72}}, 2.5));
}

// The same brain cut in the midline: the corpus callosum arching over the third ventricle,
// the cerebral aqueduct through the midbrain, the fourth ventricle between the brainstem and
// the cerebellum with its branching white matter.
void brainSection(SpecimenPlan& plan)
{
    // The ring follows the upper edge from front to back and returns along the lower one, which
    // makes an arched band, 0.11 thick at x = -0.1. Its ends curl down, so the ring is not convex.
    plan.parts.append({QStringLiteral("corpus-callosum"),
                       {Ring{{-0.46, -0.2},
                             {-0.36, -0.36},
                             {-0.1, -0.45},
                             {0.16, -0.43},
                             {0.36, -0.33},
                             {0.44, -0.2},
                             {0.34, -0.16},
                             {0.28, -0.25},
                             {0.12, -0.32},
                             {-0.1, -0.34},
                             {-0.3, -0.28},
                             {-0.36, -0.16},
                             {-0.3, -0.08}}},
                       {-0.02, -0.39}});
    plan.parts.append({QStringLiteral("septum"),
                       {{{-0.3, -0.24},
                         {-0.1, -0.3},
                         {0.12, -0.29},
                         {0.25, -0.23},
                         {0.1, -0.22},
                         {-0.1, -0.14},
                         {-0.26, -0.13}}},
                       {-0.12, -0.22}});
    // Runs just below the lower edge of the septum: where the septum has its corner at (0.1,
    // -0.22), this tube passes through (0.1, -0.2).
    plan.parts.append({QStringLiteral("fornix"),
                       {tube({{0.27, -0.18}, {0.1, -0.2}, {-0.06, -0.13}, {-0.15, 0.03}}, 0.035)},
                       {0.1, -0.2}});
    plan.parts.append(
        {QStringLiteral("thalamus"), {ellipse({0.08, -0.01}, 0.13, 0.08, 0.1)}, {0.08, -0.01}});
    plan.parts.append(
        {QStringLiteral("hypothalamus"), {ellipse({-0.07, 0.15}, 0.08, 0.06, 0.3)}, {-0.07, 0.15}});
    plan.parts.append(
        {QStringLiteral("pituitary"), {ellipse({-0.2, 0.43}, 0.05, 0.04)}, {-0.2, 0.43}});
    plan.parts.append(
        {QStringLiteral("pineal"), {ellipse({0.36, -0.06}, 0.045, 0.035, 0.4)}, {0.36, -0.06}});
    plan.parts.append(
        {QStringLiteral("midbrain"), {ellipse({0.19, 0.26}, 0.09, 0.075, 0.6)}, {0.17, 0.26}});
    plan.parts.append({QStringLiteral("superior-colliculus"),
                       {ellipse({0.36, 0.06}, 0.04, 0.035)},
                       {0.36, 0.06}});
    plan.parts.append({QStringLiteral("inferior-colliculus"),
                       {ellipse({0.41, 0.16}, 0.035, 0.032)},
                       {0.41, 0.16}});
    plan.parts.append({QStringLiteral("arbor-vitae"),
                       {tube({{0.54, 0.5}, {0.7, 0.49}, {0.82, 0.47}}, 0.045)},
                       {0.7, 0.49}});
    // Used both as the part's ring and for the cavity mark, so that the named area and the drawn
    // hollow coincide.
    const Ring fourth{{0.34, 0.32}, {0.52, 0.44}, {0.36, 0.62}, {0.3, 0.48}};
    plan.parts.append({QStringLiteral("fourth-ventricle"), {fourth}, {0.38, 0.46}});
    plan.marks.append(cavity(fourth));
    plan.marks.append(cavity(ellipse({-0.13, -0.11}, 0.03, 0.025, 0, 10)));
    // The aqueduct is a line and not an area, so the mark is written out with false and a width of
    // 3 instead of going through cavity. It ends at (0.35, 0.32), beside the first corner of the
    // fourth ventricle.
    plan.marks.append({{{0.2, 0.1}, {0.28, 0.2}, {0.35, 0.32}}, false, 3, Tone::Cavity});
    for (const Ring& line :
         {Ring{{-0.5, -0.18},
               {-0.44, -0.46},
               {-0.1, -0.57},
               {0.2, -0.55},
               {0.4, -0.44},
               {0.5, -0.52}},
          Ring{{0.3, -0.19}, {0.1, -0.24}, {-0.1, -0.16}, {-0.15, 0.06}},
          Ring{{-0.13, -0.09}, {0.04, 0.02}, {0.2, 0.1}}, Ring{{0.52, -0.28}, {0.74, -0.56}},
          Ring{{0.42, -0.1}, {0.62, -0.06}, {0.86, -0.12}},
          Ring{{0.02, 0.36}, {0.04, 0.6}, {0.1, 0.74}}, Ring{{0.06, 0.34}, {0.3, 0.29}},
          Ring{{-0.1, 0.2}, {-0.18, 0.38}}})
        plan.marks.append(groove(meander(line, 0.008), 3.5));
    // Gyri of the medial surface: frontal, paracentral and the precuneus.
    for (const Ring& line :
         {Ring{{-0.78, -0.1}, {-0.66, -0.38}, {-0.46, -0.62}}, Ring{{-0.84, 0.08}, {-0.7, -0.2}},
          Ring{{-0.28, -0.68}, {-0.1, -0.72}, {0.12, -0.7}},
          Ring{{0.22, -0.62}, {0.44, -0.62}, {0.6, -0.5}}})
        plan.marks.append(groove(meander(line, 0.02), 3.5));
    // The arbor vitae: white matter branching out into the folia.
    const QPointF root(0.5, 0.5);
    for (const QPointF& tip :
         {QPointF(0.8, 0.4), QPointF(0.85, 0.52), QPointF(0.78, 0.66), QPointF(0.62, 0.72)}) {
        plan.marks.append(groove({root, (root + tip) / 2, tip}, 3));
        // A twig leaves each branch at 60 percent of its length and bends upwards. For the tip
        // (0.8, 0.4), mid is (0.68, 0.44) and the twig ends at (0.77, 0.33).
        const QPointF mid = (root * 0.4 + tip * 0.6);
        plan.marks.append(groove({mid, mid + (tip - root) * 0.3 + QPointF(0, -0.08)}, 2));
    }
}

// A brain from above (or below), front at the top: the longitudinal fissure between the
// hemispheres, their sulci, the transverse fissure before the cerebellum and its folia.
void brainTop(SpecimenPlan& plan)
{
    // This plan gets marks but no parts, so partNames is empty for it and part returns null. The
    // fissure has a small amplitude, 0.006, to stay close to the midline.
    plan.marks.append(groove(meander({{0, -0.9}, {0, -0.3}, {0, 0.3}}, 0.006), 5));
    plan.marks.append(groove({{-0.5, 0.4}, {-0.2, 0.33}, {0.2, 0.33}, {0.5, 0.4}}, 4.5));
    for (const double side : {-1.0, 1.0}) {
        for (const Ring& line : {Ring{{0.08, -0.7}, {0.3, -0.62}, {0.5, -0.5}},
                                 Ring{{0.1, -0.42}, {0.34, -0.3}, {0.62, -0.28}},
                                 Ring{{0.32, -0.1}, {0.3, -0.4}, {0.18, -0.78}},
                                 Ring{{0.08, -0.08}, {0.34, 0.02}, {0.62, 0.0}},
                                 Ring{{0.12, 0.18}, {0.4, 0.2}, {0.6, 0.1}}}) {
            // Mirrored before meander is applied, and meander picks its first swing from the
            // starting point. The line from (0.08, -0.7) starts at swing 5 and its mirror image at
            // 7, so the hemispheres are alike without being exact reflections.
            Ring mirrored;
            for (const QPointF& p : line)
                mirrored.append({p.x() * side, p.y()});
            plan.marks.append(groove(meander(mirrored, 0.018), 3.5));
        }
    }
    // Three shallow arcs across the cerebellum, each rising by 0.04 in the middle.
    for (const double y : {0.5, 0.6, 0.7})
        plan.marks.append(groove({{-0.36, y}, {0, y - 0.04}, {0.36, y}}, 2.2));
}

// The heart opened from the front: the walls of the right atrium, of both ventricles with
// the septum between them, and the root of the aorta.
void heartOpened(SpecimenPlan& plan)
{
    // Like brainTop, this plan holds marks only and has no parts to look up by name.
    plan.marks.append(groove(ellipse({-0.5, -0.12}, 0.2, 0.22, 0.1, 16), 3));
    // groove passes false where cavity passes true, so the wall names its first point again at the
    // end to come back to where it began. The left ventricle's wall below does the same.
    plan.marks.append(groove({{-0.3, -0.05},
                              {-0.05, -0.12},
                              {0.06, 0.1},
                              {0.02, 0.42},
                              {-0.2, 0.5},
                              {-0.3, 0.25},
                              {-0.3, -0.05}},
                             3));
    plan.marks.append(groove({{0.18, -0.2},
                              {0.42, -0.3},
                              {0.6, 0.1},
                              {0.58, 0.66},
                              {0.42, 0.66},
                              {0.2, 0.24},
                              {0.18, -0.2}},
                             3));
    plan.marks.append(groove(ellipse({0.04, -0.42}, 0.1, 0.07, 0, 12), 2.5));
}

// The skull from the front: the frontal bone over the orbits, the nasal bones between them
// above the piriform aperture, the zygomatic bone at the cheek, the maxilla with the upper
// teeth, the mandible below; the rims of the orbits and the line of the teeth drawn.
void skullFront(SpecimenPlan& plan)
{
    plan.parts.append({QStringLiteral("frontal"),
                       {{{-0.7, -0.56},
                         {-0.55, -0.85},
                         {0, -0.97},
                         {0.55, -0.85},
                         {0.7, -0.56},
                         {0.68, -0.38},
                         {0.12, -0.38},
                         {0, -0.36},
                         {-0.12, -0.38},
                         {-0.68, -0.38}}},
                       {0.2, -0.64}});
    plan.parts.append({QStringLiteral("glabella"), {ellipse({0, -0.29}, 0.08, 0.045)}, {0, -0.29}});
    plan.parts.append({QStringLiteral("supraorbital-foramen"),
                       {ellipse({-0.34, -0.31}, 0.03, 0.024)},
                       {-0.34, -0.31}});
    // One part with two rings but a single core, which lies in the ring at the viewer's left. The
    // nasal bones and the infraorbital foramina are built in the same way.
    plan.parts.append({QStringLiteral("orbits"),
                       {ellipse({-0.37, -0.1}, 0.18, 0.16, 0.05, 16),
                        ellipse({0.37, -0.1}, 0.18, 0.16, -0.05, 16)},
                       {-0.37, -0.1}});
    plan.parts.append({QStringLiteral("nasal-bones"),
                       {ellipse({-0.045, -0.07}, 0.04, 0.11), ellipse({0.045, -0.07}, 0.04, 0.11)},
                       {-0.045, -0.07}});
    plan.parts.append({QStringLiteral("piriform-aperture"),
                       {{{0, 0.06},
                         {0.09, 0.12},
                         {0.12, 0.24},
                         {0.05, 0.3},
                         {-0.05, 0.3},
                         {-0.12, 0.24},
                         {-0.09, 0.12}}},
                       {0, 0.2}});
    // Lies wholly within the ring of the piriform aperture. The ethmoid and the lacrimal bone
    // further down have their cores inside the left orbit in the same manner, so these rings
    // overlap on purpose.
    plan.parts.append({QStringLiteral("vomer"), {ellipse({0, 0.19}, 0.022, 0.09)}, {0, 0.19}});
    plan.parts.append({QStringLiteral("infraorbital-foramina"),
                       {ellipse({-0.3, 0.13}, 0.03, 0.026), ellipse({0.3, 0.13}, 0.03, 0.026)},
                       {-0.3, 0.13}});
    plan.parts.append({QStringLiteral("zygomatic"),
                       {{{-0.58, -0.02}, {-0.8, 0.0}, {-0.84, 0.16}, {-0.62, 0.22}, {-0.5, 0.12}}},
                       {-0.66, 0.09}});
    plan.parts.append({QStringLiteral("sphenoid"),
                       {{{-0.71, -0.31}, {-0.59, -0.33}, {-0.58, -0.14}, {-0.69, -0.09}}},
                       {-0.64, -0.21}});
    plan.parts.append(
        {QStringLiteral("ethmoid"), {ellipse({-0.23, -0.19}, 0.035, 0.045)}, {-0.23, -0.19}});
    plan.parts.append(
        {QStringLiteral("lacrimal"), {ellipse({-0.23, -0.05}, 0.03, 0.04)}, {-0.23, -0.05}});
    plan.parts.append({QStringLiteral("maxilla"),
                       {{{-0.5, 0.24},
                         {-0.2, 0.31},
                         {-0.12, 0.35},
                         {0.12, 0.35},
                         {0.2, 0.31},
                         {0.5, 0.24},
                         {0.56, 0.38},
                         {0.4, 0.5},
                         {0, 0.54},
                         {-0.4, 0.5},
                         {-0.56, 0.38}}},
                       {0.3, 0.4}});
    // The mandible holds the mental foramen as a hole, so that the foramen shows.
    const Ring mental = ellipse({-0.28, 0.75}, 0.05, 0.04);
    // Smaller than the hole left for it in the mandible, 0.032 by 0.026 against 0.05 by 0.04, so a
    // narrow rim stays free all round.
    plan.parts.append(
        {QStringLiteral("mental-foramen"), {ellipse({-0.28, 0.75}, 0.032, 0.026)}, {-0.28, 0.75}});
    // The outer points run clockwise on screen, and so does an ellipse. Reversing the inner ring
    // makes the two windings cancel inside it, which gives a hole under the nonzero fill rule as
    // well as under the even-odd one.
    plan.parts.append({QStringLiteral("mandible"),
                       {{{-0.56, 0.52},
                         {-0.4, 0.6},
                         {0, 0.63},
                         {0.4, 0.6},
                         {0.56, 0.52},
                         {0.58, 0.68},
                         {0.3, 0.88},
                         {0, 0.92},
                         {-0.3, 0.88},
                         {-0.58, 0.68}},
                        reversed(mental)},
                       {0.2, 0.78}});
    // The orbits and the aperture are holes that the bones within them stand in.
    for (const SpecimenPlan::Part& part : plan.parts) {
        // Finds the parts by name, so renaming either of them above would drop its hollows without
        // any error. It has to run after the parts are added, and it appends only to marks, which
        // leaves the list being walked unchanged. The two orbits and the aperture give three
        // marks.
        if (part.name == QLatin1String("orbits") ||
            part.name == QLatin1String("piriform-aperture")) {
            for (const Ring& ring : part.rings)
                plan.marks.append({ring, true, 1.5, Tone::Hollow});
        }
    }
    plan.marks.append(groove({{-0.42, 0.56}, {0, 0.585}, {0.42, 0.56}}, 3));
    // Nine ticks, 0.085 apart from -0.34 to 0.34, cross the line of the teeth. The factor 1.02
    // makes the outer ones lean outwards very slightly.
    for (int k = -4; k <= 4; ++k) {
        const double x = 0.085 * k;
        plan.marks.append(groove({{x, 0.5}, {x * 1.02, 0.66}}, 1.6));
    }
    // The mental and supraorbital foramina at the viewer's right are only drawn, here and in the
    // next line. Those at the left are the named parts, at the same places with x negated.
    plan.marks.append({ellipse({0.28, 0.75}, 0.03, 0.024, 0, 8), true, 1, Tone::Cavity});
    plan.marks.append({ellipse({0.34, -0.31}, 0.028, 0.022, 0, 8), true, 1, Tone::Cavity});
}

// The skull from its left side, face to the viewer's left: parietal bone over the temporal
// squama, the occipital bone behind, the greater wing of the sphenoid in the temple, the
// zygomatic arch running back to the ear, the external acoustic meatus behind the mandible's
// condyle with the mastoid below and behind it and the styloid process pointing down and
// forwards; the orbit, the nasal aperture, the mandible and its teeth drawn.
void skullSide(SpecimenPlan& plan)
{
    plan.parts.append({QStringLiteral("parietal"),
                       {{{-0.3, -0.86},
                         {0.3, -0.9},
                         {0.6, -0.72},
                         {0.55, -0.42},
                         {0.2, -0.33},
                         {-0.2, -0.36},
                         {-0.36, -0.6}}},
                       {0.1, -0.64}});
    // The rings of the bones stand apart: at x = 0.2 the parietal ends at y = -0.33 and the
    // temporal begins at -0.26.
    plan.parts.append({QStringLiteral("temporal"),
                       {{{-0.18, -0.28},
                         {0.2, -0.26},
                         {0.48, -0.3},
                         {0.47, -0.02},
                         {0.36, 0.02},
                         {0.2, -0.01},
                         {-0.16, 0.0},
                         {-0.22, -0.14}}},
                       {0.14, -0.14}});
    plan.parts.append({QStringLiteral("occipital"),
                       {{{0.66, -0.66},
                         {0.84, -0.52},
                         {0.92, -0.25},
                         {0.84, -0.04},
                         {0.64, 0.12},
                         {0.55, -0.02},
                         {0.62, -0.38}}},
                       {0.76, -0.2}});
    plan.parts.append(
        {QStringLiteral("sphenoid"),
         {{{-0.46, -0.3}, {-0.29, -0.29}, {-0.26, -0.06}, {-0.42, 0.0}, {-0.5, -0.12}}},
         {-0.38, -0.15}});
    plan.parts.append({QStringLiteral("zygomatic-arch"),
                       {tube({{-0.6, 0.12}, {-0.3, 0.14}, {0.05, 0.08}}, 0.07)},
                       {-0.3, 0.14}});
    // Has to stay behind the condylar process, whose tube reaches about x = 0.195 at its upper
    // end. The meatus begins at 0.28 - 0.045 = 0.235.
    plan.parts.append({QStringLiteral("external-acoustic-meatus"),
                       {ellipse({0.28, 0.1}, 0.045, 0.05)},
                       {0.28, 0.1}});
    plan.parts.append(
        {QStringLiteral("mastoid"), {ellipse({0.39, 0.27}, 0.065, 0.1, -0.2)}, {0.39, 0.27}});
    plan.parts.append({QStringLiteral("styloid"),
                       {tube({{0.27, 0.18}, {0.23, 0.3}, {0.2, 0.42}}, 0.028)},
                       {0.23, 0.3}});
    plan.parts.append({QStringLiteral("condylar-process"),
                       {tube({{0.16, 0.07}, {0.14, 0.16}, {0.12, 0.26}}, 0.07)},
                       {0.14, 0.17}});
    // In this view the orbit and the nasal aperture are marks without a part, so neither can be
    // found by name, unlike in skullFront.
    plan.marks.append({ellipse({-0.7, -0.1}, 0.11, 0.14, 0, 14), true, 1.5, Tone::Hollow});
    plan.marks.append({ellipse({-0.83, 0.1}, 0.035, 0.08, 0.2, 10), true, 1.5, Tone::Hollow});
    plan.marks.append(groove({{0.18, 0.3}, {0.1, 0.56}, {0.02, 0.86}, {-0.6, 0.87}}, 3));
    plan.marks.append(groove({{0.08, 0.3}, {-0.02, 0.14}, {-0.1, 0.3}}, 2.5));
    plan.marks.append(groove({{-0.7, 0.5}, {-0.4, 0.49}, {-0.1, 0.46}}, 3));
    // Seven ticks from x = -0.66 to -0.15, crossing the line between the rows of teeth.
    for (int k = 0; k < 7; ++k) {
        const double x = -0.66 + 0.085 * k;
        plan.marks.append(groove({{x, 0.43}, {x, 0.56}}, 1.6));
    }
}

// The floor of the cranial cavity from above, front at the top: the crista galli between the
// cribriform plates, the three fossae stepping down from front to back (labelled on one side,
// their rims drawn on the other), the sella turcica in the middle with the optic canals before
// it, the petrous ridge, the foramen magnum behind.
void cranialBase(SpecimenPlan& plan)
{
    // Reflects in the midline x = 0 and keeps the order of the points, so the result winds the
    // other way. That makes no difference to the grooves drawn from it.
    const auto mirrored = [](const Ring& ring) {
        Ring out;
        for (const QPointF& p : ring)
            out.append({-p.x(), p.y()});
        return out;
    };
    plan.parts.append(
        {QStringLiteral("crista-galli"), {ellipse({0, -0.72}, 0.035, 0.09)}, {0, -0.72}});
    plan.parts.append({QStringLiteral("cribriform-plate"),
                       {ellipse({-0.09, -0.6}, 0.045, 0.11), ellipse({0.09, -0.6}, 0.045, 0.11)},
                       {-0.09, -0.6}});
    const Ring anterior{{-0.16, -0.76}, {-0.48, -0.7}, {-0.66, -0.46},
                        {-0.56, -0.32}, {-0.2, -0.36}, {-0.15, -0.5}};
    plan.parts.append({QStringLiteral("anterior-fossa"), {anterior}, {-0.4, -0.52}});
    plan.parts.append(
        {QStringLiteral("sella-turcica"), {ellipse({0, -0.08}, 0.09, 0.07)}, {0, -0.08}});
    plan.parts.append({QStringLiteral("optic-canals"),
                       {ellipse({-0.13, -0.22}, 0.035, 0.03), ellipse({0.13, -0.22}, 0.035, 0.03)},
                       {-0.13, -0.22}});
    const Ring middle{{-0.2, -0.22}, {-0.5, -0.28}, {-0.74, -0.1}, {-0.76, 0.2},
                      {-0.5, 0.15},  {-0.26, 0.03}, {-0.16, -0.05}};
    plan.parts.append({QStringLiteral("middle-fossa"), {middle}, {-0.5, -0.04}});
    const Ring petrous{{-0.18, 0.09}, {-0.42, 0.24}, {-0.68, 0.34}};
    // petrous is only a centre line. tube gives it a width for the named part on the left, and on
    // the right the same line is mirrored and drawn as one thick groove.
    plan.parts.append({QStringLiteral("petrous"), {tube(petrous, 0.09)}, {-0.42, 0.24}});
    // Labelled on the viewer's right, whereas the anterior and middle fossae are labelled on the
    // left. Its drawn rim is therefore the one on the left.
    const Ring posterior{{0.16, 0.36}, {0.3, 0.28},  {0.6, 0.36}, {0.7, 0.56},
                         {0.5, 0.8},   {0.16, 0.78}, {0.17, 0.6}};
    plan.parts.append({QStringLiteral("posterior-fossa"), {posterior}, {0.42, 0.56}});
    plan.parts.append(
        {QStringLiteral("foramen-magnum"), {ellipse({0, 0.5}, 0.11, 0.13)}, {0, 0.5}});
    // The other side's rims, the lesser wings of the sphenoid and the dorsum sellae.
    plan.marks.append(groove(mirrored(anterior) + Ring{mirrored(anterior).first()}, 3));
    // The first point is added again because groove passes its points as an open line; otherwise
    // the last edge of the rim would be missing.
    plan.marks.append(groove(mirrored(middle) + Ring{mirrored(middle).first()}, 3));
    plan.marks.append(groove(mirrored(petrous), 5));
    Ring left;
    for (const QPointF& p : posterior)
        left.append({-p.x(), p.y()});
    plan.marks.append(groove(left + Ring{left.first()}, 3));
    plan.marks.append(groove({{-0.12, -0.3}, {-0.4, -0.33}, {-0.62, -0.38}}, 3.5));
    plan.marks.append(groove({{0.12, -0.3}, {0.4, -0.33}, {0.62, -0.38}}, 3.5));
    plan.marks.append(groove({{-0.08, 0.0}, {0, 0.02}, {0.08, 0.0}}, 3));
}

// The pig lies with its head at the viewer's left and its belly downwards. One forelimb and one
// hindlimb are placed, and the hoof is a separate part just below the hindlimb, whose ring ends at
// y = 0.8.
void pigSide(SpecimenPlan& plan)
{
    plan.parts.append(
        {QStringLiteral("snout"), {ellipse({-0.94, -0.03}, 0.05, 0.1)}, {-0.94, -0.03}});
    plan.parts.append({QStringLiteral("pinna"),
                       {{{-0.6, -0.33}, {-0.3, -0.66}, {-0.38, -0.34}}},
                       {-0.43, -0.44}});
    plan.parts.append({QStringLiteral("forelimb"),
                       {tube({{-0.37, 0.26}, {-0.4, 0.56}, {-0.41, 0.8}}, 0.12)},
                       {-0.4, 0.56}});
    plan.parts.append({QStringLiteral("hindlimb"),
                       {{{0.36, 0.04},
                         {0.58, 0.02},
                         {0.6, 0.4},
                         {0.55, 0.8},
                         {0.47, 0.8},
                         {0.45, 0.46},
                         {0.34, 0.3}}},
                       {0.5, 0.3}});
    plan.parts.append({QStringLiteral("hoof"), {ellipse({0.51, 0.88}, 0.055, 0.05)}, {0.51, 0.88}});
    plan.parts.append({QStringLiteral("tail"),
                       {tube({{0.66, -0.16}, {0.8, -0.28}, {0.92, -0.3}, {0.95, -0.18}}, 0.06)},
                       {0.8, -0.28}});
    plan.parts.append({QStringLiteral("umbilical-cord"),
                       {tube({{0.04, 0.32}, {0.07, 0.52}, {0.1, 0.7}}, 0.1)},
                       {0.07, 0.52}});
    // Starts without rings and with a null core; the loop fills in both.
    SpecimenPlan::Part papillae{QStringLiteral("mammary-papillae"), {}, {}};
    for (int k = 0; k < 6; ++k) {
        const double x = -0.26 + 0.12 * k;
        // Follows the belly, taken as the lower half of an ellipse round (0.08, -0.05) with half
        // axes 0.6 and 0.42, and then moves 0.045 up into the body. For k = 0, x is -0.26, t about
        // -0.57 and y about 0.25. The max keeps the root defined should x ever pass the end of the
        // ellipse.
        const double t = (x - 0.08) / 0.6;
        const double y = -0.05 + 0.42 * std::sqrt(std::max(0.0, 1 - t * t)) - 0.045;
        // Of the six positions only x = 0.1 lies within 0.07 of the cord, so five papillae remain;
        // x = -0.02 is 0.08 away and stays.
        if (std::abs(x - 0.06) < 0.07)
            continue; // the cord leaves the belly here
        papillae.rings.append(ellipse({x, y}, 0.025, 0.02, 0, 10));
        // isNull holds while both coordinates are 0, so only the first papilla that is kept sets
        // the core.
        if (papillae.core.isNull())
            papillae.core = {x, y};
    }
    plan.parts.append(papillae);
    // The mouth, the eye, the fold of the elbow and the flank.
    plan.marks.append(groove({{-0.9, 0.08}, {-0.74, 0.1}, {-0.64, 0.06}}, 3));
    plan.marks.append({ellipse({-0.62, -0.16}, 0.03, 0.02, 0, 10), true, 1.5, Tone::Cavity});
    // Retraces the front edge of the hindlimb: both ends of the line are corners of that part's
    // ring, so they have to change together.
    plan.marks.append(groove({{0.36, 0.04}, {0.3, 0.2}, {0.34, 0.3}}, 3));
    plan.marks.append(groove({{-0.32, 0.06}, {-0.3, 0.22}}, 3));
}

// The pig on its back, head at the top. Both versions share the snout and the creases of the
// limbs; the opened one returns before the parts are added and so holds marks only.
void pigVentral(SpecimenPlan& plan, bool opened)
{
    // Snout disc with its nostrils, and the creases of the armpits and groins.
    plan.marks.append(groove(ellipse({0, -0.93}, 0.09, 0.045, 0, 14), 2.5));
    plan.marks.append({ellipse({-0.035, -0.93}, 0.015, 0.02, 0, 8), true, 1, Tone::Cavity});
    plan.marks.append({ellipse({0.035, -0.93}, 0.015, 0.02, 0, 8), true, 1, Tone::Cavity});
    for (double s : {-1.0, 1.0}) {
        plan.marks.append(groove({{0.3 * s, -0.44}, {0.38 * s, -0.34}, {0.36 * s, -0.24}}, 3));
        plan.marks.append(groove({{0.3 * s, 0.42}, {0.38 * s, 0.52}, {0.34 * s, 0.62}}, 3));
    }
    if (opened) {
        // The body wall cut along the midline and folded back, the diaphragm across.
        plan.marks.append(groove(ellipse({0, 0.08}, 0.34, 0.6, 0, 28), 4));
        plan.marks.append(groove({{-0.33, -0.02}, {0, 0.06}, {0.33, -0.02}}, 3.5));
        return;
    }
    // The midline is drawn in two pieces that leave out y from -0.12 to 0.16, where the umbilical
    // cord is attached.
    plan.marks.append(groove({{0, -0.5}, {0, -0.12}}, 2));
    plan.marks.append(groove({{0, 0.16}, {0, 0.6}}, 2));
    // The core is written out by hand and equals the centre of the third papilla on the left: for
    // k = 2, y is -0.3 + 0.15 * 2 = 0. If the spacing in the loop changes, it no longer lies on a
    // papilla.
    SpecimenPlan::Part papillae{QStringLiteral("mammary-papillae"), {}, {-0.2, 0.0}};
    for (int k = 0; k < 6; ++k) {
        for (double s : {-1.0, 1.0})
            papillae.rings.append(ellipse({0.2 * s, -0.3 + 0.15 * k}, 0.025, 0.025, 0, 10));
    }
    plan.parts.append(papillae);
    plan.parts.append({QStringLiteral("umbilical-cord"),
                       {tube({{0, -0.04}, {0.02, -0.18}, {0.06, -0.3}}, 0.14)},
                       {0.02, -0.16}});
    plan.parts.append(
        {QStringLiteral("anus"), {ellipse({0, 0.76}, 0.035, 0.03, 0, 10)}, {0, 0.76}});
}

void cat(SpecimenPlan& plan)
{
    // The superficial muscles of the thorax and abdomen on the cat's right side (the viewer's
    // left) from below: the pectorals fanning from the sternum to the forelimb, the
    // latissimus at the side, the oblique and the rectus on the abdomen.
    const auto muscle = [&](const char* name, Ring ring, QPointF core) {
        // Adds one part with a single ring and a core placed by hand. The helper is not limited to
        // muscles: the liver, stomach, omentum and small intestine go through it too.
        plan.parts.append({QString::fromLatin1(name), {ring}, core});
    };
    // The four rings that fan out from the sternum start at x = -0.02, just beside the midline
    // groove. They follow one another downwards with small gaps: this one ends there at y = -0.47,
    // and the next begins at -0.43.
    muscle("pectoantebrachialis",
           {{-0.02, -0.55},
            {-0.3, -0.5},
            {-0.5, -0.57},
            {-0.53, -0.48},
            {-0.3, -0.42},
            {-0.02, -0.47}},
           {-0.26, -0.47});
    muscle("pectoralis-major",
           {{-0.02, -0.43}, {-0.02, -0.32}, {-0.24, -0.35}, {-0.4, -0.42}, {-0.3, -0.4}},
           {-0.14, -0.38});
    muscle("pectoralis-minor",
           {{-0.02, -0.29}, {-0.02, -0.17}, {-0.15, -0.22}, {-0.29, -0.34}, {-0.22, -0.35}},
           {-0.1, -0.25});
    muscle("xiphihumeralis",
           {{-0.02, -0.12},
            {-0.02, -0.03},
            {-0.18, -0.1},
            {-0.33, -0.25},
            {-0.33, -0.32},
            {-0.17, -0.18}},
           {-0.16, -0.13});
    muscle("latissimus-dorsi", {{-0.36, -0.2}, {-0.25, -0.05}, {-0.3, 0.1}, {-0.37, 0.08}},
           {-0.32, 0.0});
    muscle("external-oblique",
           {{-0.34, 0.15}, {-0.22, 0.05}, {-0.14, 0.1}, {-0.15, 0.5}, {-0.3, 0.5}, {-0.36, 0.3}},
           {-0.26, 0.3});
    // The abdominal viscera opened from below: the liver under the diaphragm with the
    // gallbladder at its edge on the right, the stomach and spleen on the left, the omentum
    // over the small intestine, the bladder last.
    muscle("liver",
           {{-0.32, -0.14},
            {-0.1, -0.2},
            {0.12, -0.2},
            {0.3, -0.12},
            {0.26, 0.0},
            {0.08, 0.04},
            {-0.08, 0.0},
            {-0.2, 0.04},
            {-0.32, 0.02}},
           {0.0, -0.1});
    plan.parts.append(
        {QStringLiteral("gallbladder"), {ellipse({-0.13, 0.09}, 0.045, 0.055)}, {-0.13, 0.09}});
    muscle("stomach", {{0.06, 0.09}, {0.24, 0.05}, {0.3, 0.14}, {0.24, 0.24}, {0.1, 0.2}},
           {0.18, 0.14});
    plan.parts.append(
        {QStringLiteral("spleen"), {tube({{0.29, 0.24}, {0.31, 0.38}}, 0.07)}, {0.3, 0.31}});
    muscle("greater-omentum",
           {{-0.28, 0.16},
            {-0.18, 0.18},
            {0.04, 0.25},
            {0.2, 0.29},
            {0.24, 0.4},
            {0.0, 0.44},
            {-0.26, 0.4}},
           {-0.04, 0.33});
    muscle("small-intestine",
           {{-0.26, 0.47}, {0.24, 0.47}, {0.2, 0.55}, {0.06, 0.53}, {-0.2, 0.56}}, {-0.02, 0.51});
    plan.parts.append(
        {QStringLiteral("urinary-bladder"), {ellipse({0, 0.63}, 0.06, 0.045)}, {0, 0.63}});
    // The muscles of the abdomen and the opened viscera share one plan, so their rings overlap.
    // The core here, (-0.06, 0.32), also lies within the ring of the greater omentum, and only the
    // name tells the two parts apart.
    muscle("rectus-abdominis", {{-0.02, 0.04}, {-0.09, 0.06}, {-0.1, 0.56}, {-0.02, 0.62}},
           {-0.06, 0.32});
    // The midline, nose and the eyes' line; the folds at the limbs' roots.
    plan.marks.append(groove({{0, -0.58}, {0, 0.7}}, 2.5));
    plan.marks.append(groove({{-0.06, -0.86}, {0, -0.82}, {0.06, -0.86}}, 2));
    // Both folds are written for one side and negated for the other, so the two sides stay
    // symmetrical.
    for (double s : {-1.0, 1.0}) {
        plan.marks.append(groove({{0.22 * s, -0.5}, {0.3 * s, -0.36}}, 3));
        plan.marks.append(groove({{0.22 * s, 0.54}, {0.3 * s, 0.66}}, 3));
    }
}

} // namespace

// The names are compared exactly, including case. A name that matches nothing is not reported: it
// yields a plan with no parts and no marks. The heart and the ventral pig each serve two names
// through one builder and an argument.
SpecimenPlan SpecimenPlan::of(const QString& outline)
{
    SpecimenPlan plan;
    if (outline == QLatin1String("kidney"))
        kidney(plan);
    else if (outline == QLatin1String("heart"))
        heart(plan, 1);
    else if (outline == QLatin1String("heart-back"))
        heart(plan, -1);
    else if (outline == QLatin1String("heart-opened"))
        heartOpened(plan);
    else if (outline == QLatin1String("brain-top"))
        brainTop(plan);
    else if (outline == QLatin1String("cranial-base"))
        cranialBase(plan);
    else if (outline == QLatin1String("skull"))
        skullFront(plan);
    else if (outline == QLatin1String("skull-side"))
        skullSide(plan);
    else if (outline == QLatin1String("brain-side"))
        brainSide(plan);
    else if (outline == QLatin1String("brain-section"))
        brainSection(plan);
    else if (outline == QLatin1String("pig"))
        pigSide(plan);
    else if (outline == QLatin1String("pig-ventral"))
        pigVentral(plan, false);
    else if (outline == QLatin1String("pig-opened"))
        pigVentral(plan, true);
    else if (outline == QLatin1String("cat"))
        cat(plan);
    return plan;
}

// Searches in order and returns the first match, or null if there is none, which is the usual case
// for plans made of marks alone. The pointer refers into parts, so it holds only while this plan
// exists and its parts are not changed; it must not be kept from a temporary plan.
const SpecimenPlan::Part* SpecimenPlan::part(const QString& name) const
{
    for (const Part& p : parts) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

// The names come in the order the builder added the parts, one for each part.
QStringList SpecimenPlan::partNames() const
{
    QStringList names;
    for (const Part& p : parts)
        names.append(p.name);
    return names;
}

// The full outline at fraction 1.0, from the same function that places the cortex and the capsule,
// so they fit inside it. It has 90 points, 4 degrees apart, and ends at 356 degrees without
// repeating the first.
QList<QPointF> SpecimenPlan::kidneyOutline()
{
    Ring ring;
    constexpr int steps = 90;
    for (int i = 0; i < steps; ++i)
        ring.append(kidneyAt(2 * DetMath::pi * i / steps, 1.0));
    return ring;
}
