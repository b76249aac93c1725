/*
 * Paints a stained tissue section into an RGB image, layer upon layer. The constructor lays down
 * bare glass, field() covers the section with its ground tissue, structure() paints each labelled
 * region over what is there, and render() returns a softened, unevenly stained copy. Both painting
 * steps work in two stages: fill() computes a texture pixel by pixel through texel(), then
 * details() draws cells, nuclei and fibres over it. field() has to come before structure(),
 * because it sets the grain direction that most regions follow. Sizes are given in units of m_u
 * pixels, so the tissue scales with the magnification.
 */
#include "MicroPainter.h"

#include "DetMath.h"
#include "Draw.h"
#include "PoissonDisc.h"
#include "Raster.h"
#include "Rng.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

using Raster::mixf;
using Raster::smooth;

namespace {

// Upper bound on the number of items one detail draws, so that huge magnifications of huge
// regions stay quick.
constexpr int maxItems = 4000;

// Channels run from 0 to 1, but shading may push them outside that range; pack() brings them back.
struct Rgb
{
    float r, g, b;
    Rgb operator*(float k) const { return {r * k, g * k, b * k}; }
};

Rgb rgbOf(const QColor& c)
{
    return {float(c.red()) / 255.0f, float(c.green()) / 255.0f, float(c.blue()) / 255.0f};
}

Rgb mix(const Rgb& a, const Rgb& b, float t)
{
    return {mixf(a.r, b.r, t), mixf(a.g, b.g, t), mixf(a.b, b.b, t)};
}

// Rounds to the nearest step and clamps, so 0.5 becomes 128 and 1.02 becomes 255. Without the
// clamp a brightened channel would overflow its byte.
QRgb pack(const Rgb& c)
{
    const auto ch = [](float v) { return std::clamp(int(v * 255.0f + 0.5f), 0, 255); };
    return qRgb(ch(c.r), ch(c.g), ch(c.b));
}

Rgb unpack(QRgb c)
{
    return {float(qRed(c)) / 255.0f, float(qGreen(c)) / 255.0f, float(qBlue(c)) / 255.0f};
}

// The colour of empty slide: the starting background, and what shows through clefts, canals and
// other gaps in the textures.
const Rgb glass{0.965f, 0.952f, 0.968f};

// Uses floor rather than truncation so the pattern runs on unbroken through zero: -0.25 gives
// 0.75. Fibre coordinates are negative on one side of the frame's centre.
float fract(double v)
{
    return float(v - std::floor(v));
}

} // namespace

// Texture coordinates are divided by unit and stain coordinates by scale, so both must be above
// zero.
MicroPainter::MicroPainter(int width, int height, double unit, double scale)
    : m_w(width)
    , m_h(height)
    , m_u(unit)
    , m_scale(scale)
    , m_img(width, height, QImage::Format_RGB32)
{
    m_img.fill(QColor(pack(glass)));
}

// Gives the colour of one pixel from its position, the frame and the base colour alone. It draws
// no random numbers, so pixels can be computed in any order and a repeated call gives the same
// colour.
QRgb MicroPainter::texel(Kind::Texture t, const QColor& base, const Frame& f, int x, int y) const
{
    using T = Kind::Texture;
    const double px = x + 0.5, py = y + 0.5;
    const double dx = px - f.cx, dy = py - f.cy;
    const double iu = 1 / m_u;
    // The pixel's place along (uu) and across (vv) the frame's axis, in units from its centre.
    // With axis (0, 1) and 20 pixels to the unit, a pixel 40 below the centre has uu = 2 and vv =
    // 0. The axis must have length 1, or the texture would be stretched.
    const double uu = (dx * f.ax + dy * f.ay) * iu;
    const double vv = (-dx * f.ay + dy * f.ax) * iu;
    // Coordinates without the rotation, for textures that have no grain direction.
    const double X = px * iu, Y = py * iu;
    // Shifts the noise so that regions with the same texture do not look alike. It must not be
    // negative, since some cases convert a multiple of it to an unsigned seed.
    const double o = f.seed;
    const Rgb b = rgbOf(base);
    Rgb c = b;
    switch (t) {
    case T::Loose: {
        // Thin wavy collagen fibres crossing pale ground substance: the lines where two
        // smooth noises cross their middle.
        const double warp = Raster::fbm2(X * 1.2 + o, Y * 1.2) * 3;
        // The noise changes faster across the grain than along it, which draws the fibres out
        // lengthwise.
        const float n1 = Raster::fbm((uu + warp) * 2.5 + o, (vv + warp) * 6);
        const float n2 = Raster::fbm2((X - warp) * 3 + o, (Y + warp) * 3);
        const float line1 = 1 - smooth(0.0f, 0.07f, std::abs(n1 - 0.5f));
        const float line2 = 1 - smooth(0.0f, 0.05f, std::abs(n2 - 0.5f));
        const float fibre = std::max(line1, 0.7f * line2);
        c = mix(mix(glass, b, 0.2f), b * 0.9f, fibre);
        break;
    }
    case T::Dense: {
        // Bundles of collagen side by side along the grain, wavy, with thin clefts between.
        const double warp = Raster::fbm2(X + o, Y) * f.warp;
        const float n = Raster::fbm(uu * 1.5 + o, vv * 3);
        const float n2 = Raster::fbm2(uu * 0.6 + o, vv * 1.2);
        // Before the noise terms bend it, the phase gains 1.6 per unit across the grain, so
        // bundles are about 0.6 units wide. The frame's warp sets how strongly they wave, and
        // clefts open just near the crest of each stripe.
        const double phase = vv * 1.6 + warp + 2.5 * n + 3.0 * n2;
        const float stripe = float(0.5 + 0.5 * DetMath::sin(2 * DetMath::pi * phase));
        const float cleft = smooth(0.78f, 0.97f, stripe);
        c = mix(b * (0.86f + 0.14f * (1 - stripe)), glass, cleft * 0.75f);
        break;
    }
    case T::Keratin: {
        // The noise varies about eighteen times faster across than along, which gives long thin
        // flakes. Its low values turn into pale gaps between them.
        const float n = Raster::fbm(uu * 3 + o, vv * 55);
        c = mix(b * 1.02f, glass, (1 - smooth(0.3f, 0.46f, n)) * 0.8f);
        break;
    }
    case T::Membrane: {
        const float n = Raster::fbm(uu * 4 + o, vv * 30);
        c = b * (0.86f + 0.16f * n);
        break;
    }
    case T::Columnar:
    case T::Cuboidal:
    case T::Squamous:
    case T::SimpleSquamous:
    case T::Transitional: {
        // Just a fine grain for the cytoplasm: the cell borders and nuclei of these epithelia come
        // later from cells().
        const float g = Raster::fbm(X * 28 + o, Y * 28);
        c = b * (0.9f + 0.16f * g);
        break;
    }
    case T::Goblet: {
        const float g = Raster::fbm(X * 20 + o, Y * 20);
        c = mix(Rgb{0.88f, 0.88f, 0.95f}, b, 0.25f) * (0.95f + 0.08f * g);
        break;
    }
    case T::Adipose: {
        // Fat cells about 4.5 units across. The difference between the two nearest distances falls
        // to zero where two cells meet, so small values mark the thin wall and the rest stays
        // nearly clear.
        const Raster::Cell cell = Raster::cellular(X / 4.5 + o, Y / 4.5, std::uint64_t(o * 131));
        const float wall = 1 - smooth(0.04f, 0.12f, float(cell.f2 - cell.f1));
        c = mix(mix(glass, b, 0.1f), Rgb{0.9f, 0.62f, 0.76f}, wall);
        break;
    }
    case T::Hyaline: {
        const float n = Raster::fbm(X * 3 + o, Y * 3);
        c = b * (0.9f + 0.14f * n);
        break;
    }
    case T::Compact: {
        // Osteons: rings of lamellae round a central canal, edged by cement lines.
        const Raster::Cell cell = Raster::cellular(X / 6 + o, Y / 6, std::uint64_t(o * 173));
        // Multiplying by 6 turns the distance back into units, so the rings repeat about every 1.1
        // units and the canal is fully clear within 0.45. The canal is mixed in last so that
        // neither rings nor cement show inside it.
        const double d = cell.f1 * 6;
        const float rings = float(0.5 + 0.5 * DetMath::sin(d * 5.5));
        const float cement = 1 - smooth(0.015f, 0.06f, float(cell.f2 - cell.f1));
        const float canal = 1 - smooth(0.45f, 0.75f, float(d));
        c = b * (0.86f + 0.16f * rings);
        c = mix(c, b * 0.62f, cement * 0.8f);
        c = mix(c, glass, canal);
        break;
    }
    case T::Marrow: {
        const Raster::Cell cell = Raster::cellular(X / 5 + o, Y / 5, std::uint64_t(o * 191));
        // A cell with an id under 0.3 becomes a round fat space; the others stay packed marrow.
        const float fat = cell.id < 0.3 ? 1 - smooth(0.45f, 0.62f, float(cell.f1)) : 0.0f;
        const float g = Raster::fbm(X * 10 + o, Y * 10);
        c = mix(b * (0.88f + 0.16f * g), glass, fat);
        break;
    }
    case T::Blood:
    case T::Leukocyte: {
        // The pale fluid of a smear, independent of the base colour. The blood cells themselves
        // are drawn by details().
        const float g = Raster::fbm(X * 2 + o, Y * 2);
        c = Rgb{0.975f, 0.935f, 0.95f} * (0.985f + 0.025f * g);
        break;
    }
    case T::Skeletal:
    case T::Cardiac: {
        // Fibres side by side along the grain, each a slightly different shade, with cross
        // striations; cardiac fibres wander and branch and are crossed by intercalated discs.
        const bool cardiac = t == T::Cardiac;
        const double width = cardiac ? 1.7 : 2.2;
        const double bend = cardiac ? Raster::fbm2(uu * 0.15 + o, vv * 0.15) * 3.0
                                    : Raster::fbm2(uu * 0.3 + o, vv * 0.3) * 1.0;
        // Counts fibres across the grain: the whole part is the fibre's index and the fraction the
        // position across it.
        const double k = (vv + bend) / width;
        const float across = fract(k);
        const float rim = cardiac ? 0.05f : 0.07f;
        // Reaches 1 at both sides of the fibre and 0 inside it. The second call has its limits
        // reversed so that it falls towards the far side.
        const float edge = 1 - smooth(0.0f, rim, across) * smooth(1.0f, 1 - rim, across);
        const double fibre = std::floor(k);
        // Hashing the fibre's index gives all its pixels the same shade, between 0.88 and 1.02.
        const float shade =
            0.88f + 0.14f * float(Raster::hash01(std::uint64_t(o * 7), std::int64_t(fibre), 0));
        // Myofibrils: a fine grain along the fibre.
        const float grain = Raster::fbm(uu * 2 + o, vv * 24);
        const double period = 0.28 * width;
        // Fades the striations out where they would be too narrow to draw cleanly. For skeletal
        // muscle the period is 0.616 units: at 4 pixels to the unit that is under 2.5 pixels and
        // they vanish, while at 20 it is about 12 and they show in full.
        const float visible = smooth(2.5f, 5.0f, float(period * m_u)) * (cardiac ? 0.5f : 1.0f);
        const float stripe = float(0.5 + 0.5 * DetMath::sin(2 * DetMath::pi * uu / period));
        c = b * (shade * (1 - 0.13f * visible * stripe) * (0.95f + 0.08f * grain));
        if (cardiac) {
            // Discs repeat every 5 units along a fibre. Each fibre has its own offset, so discs of
            // neighbours do not join into one line across the tissue, and fibres whose second hash
            // is 0.6 or more have none.
            const double j =
                uu * 0.2 + Raster::hash01(std::uint64_t(o * 11), std::int64_t(fibre), 1);
            const bool hasDiscs =
                Raster::hash01(std::uint64_t(o * 13), std::int64_t(fibre), 2) < 0.6;
            const float disc =
                hasDiscs ? 1 - smooth(0.0f, 0.018f, std::abs(fract(j) - 0.5f)) : 0.0f;
            c = mix(c, b * 0.5f, disc * 0.7f);
        }
        c = mix(c, glass * 0.97f, edge * (cardiac ? 0.22f : 0.4f));
        break;
    }
    case T::Smooth: {
        const float n = Raster::fbm(uu * 3 + o, vv * 18);
        c = b * (0.9f + 0.14f * n);
        break;
    }
    case T::Neuron:
    case T::Neuropil: {
        // A fine feltwork of cell processes.
        const float n = Raster::fbm(X * 30 + o, Y * 30);
        const float m = Raster::fbm2(X * 70 + o, Y * 70);
        const float felt = 1 - smooth(0.0f, 0.08f, std::abs(m - 0.5f));
        c = b * (0.9f + 0.08f * n - 0.06f * felt);
        break;
    }
    case T::Lumen: {
        const float g = Raster::fbm(X * 3 + o, Y * 3);
        c = mix(glass, b, 0.15f) * (0.99f + 0.015f * g);
        break;
    }
    case T::Acini:
        c = mix(glass, b, 0.35f);
        break;
    case T::Cilia: {
        const float n = Raster::fbm(uu * 60 + o, vv * 2);
        c = b * (0.84f + 0.22f * n);
        break;
    }
    // Textures without a case keep the flat base colour. Lacuna, Nucleus and VesselSection are
    // among them, because details() draws their whole appearance.
    default:
        break;
    }
    return pack(c);
}

// Works in two passes, since the stain depth depends on averages over the whole region: the first
// computes the texels and compares colours, the second blends them into the picture. With
// structure false the comparison is left out.
void MicroPainter::fill(Kind::Texture t, const QPainterPath& region, const QColor& base,
                        const Frame& f, bool structure)
{
    // The comparison ring reaches 7 scaled pixels beyond the outline, half the stroke width, so a
    // margin of 8 and a bit keeps it from being cut off by the working rectangle.
    const int edge = structure ? int(8 * m_scale + 1) : 1;
    const QRect rect = region.boundingRect()
                           .toAlignedRect()
                           .adjusted(-edge, -edge, edge, edge)
                           .intersected(QRect(0, 0, m_w, m_h));
    if (rect.isEmpty())
        return;
    const Raster::Plane cover = Raster::coverage(region, rect);
    Raster::Plane around;
    if (structure) {
        QPainterPathStroker stroker;
        stroker.setWidth(14 * m_scale);
        // The stroke covers both sides of the outline; subtracting the region's own coverage
        // further down leaves the outer half.
        around = Raster::coverage(stroker.createStroke(region), rect);
    }
    // A region must stand out from the tissue it lies on: when its own colour comes out close
    // to what it replaces (an osteon among osteons), it is stained a little deeper.
    std::vector<QRgb> made(size_t(rect.width()) * size_t(rect.height()));
    double own[3] = {0, 0, 0}, under[3] = {0, 0, 0}, weight = 0;
    double ring = 0;
    for (int y = 0; y < rect.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(m_img.constScanLine(rect.y() + y));
        for (int x = 0; x < rect.width(); ++x) {
            const float c = cover.at(x, y);
            const int px = rect.x() + x;
            if (structure) {
                // What lies round the region, painted so far.
                const float r = std::max(0.0f, around.at(x, y) - c);
                under[0] += qRed(line[px]) * r;
                under[1] += qGreen(line[px]) * r;
                under[2] += qBlue(line[px]) * r;
                ring += r;
            }
            // Uncovered pixels get no texel, and their entry in made stays zero. The second pass
            // skips them with the same test, so the two conditions must stay alike.
            if (c <= 0)
                continue;
            const QRgb texelColour = texel(t, base, f, px, rect.y() + y);
            made[size_t(y) * size_t(rect.width()) + size_t(x)] = texelColour;
            // Weighted by coverage, so half-covered edge pixels count half in the region's
            // average.
            own[0] += qRed(texelColour) * c;
            own[1] += qGreen(texelColour) * c;
            own[2] += qBlue(texelColour) * c;
            weight += c;
        }
    }
    float deeper = 1;
    // Both weights are divisors below. A region with nothing visible around it has no ring and
    // keeps its own depth.
    if (structure && weight > 0 && ring > 0) {
        double diff = 0;
        for (int k = 0; k < 3; ++k)
            diff = std::max(diff, std::abs(own[k] / weight - under[k] / ring));
        // The test uses the channel that differs most: the region is deepened when even that one
        // is less than 18 steps out of 255 away from its surroundings.
        if (diff < 18)
            deeper = 1.5f;
    }
    for (int y = 0; y < rect.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_img.scanLine(rect.y() + y));
        for (int x = 0; x < rect.width(); ++x) {
            const float c = cover.at(x, y);
            if (c <= 0)
                continue;
            const int px = rect.x() + x;
            Rgb colour = unpack(made[size_t(y) * size_t(rect.width()) + size_t(x)]);
            // Scales the distance from white, as a stronger stain would: a channel of 0.8 becomes
            // 1 - 0.2 * 1.5 = 0.7, while pure white stays white.
            colour = {1 - (1 - colour.r) * deeper, 1 - (1 - colour.g) * deeper,
                      1 - (1 - colour.b) * deeper};
            const QRgb mine = pack(colour);
            // Full coverage replaces the old pixel; partial coverage blends with it, which keeps
            // the outline smooth.
            line[px] = c >= 1 ? mine : pack(mix(unpack(line[px]), unpack(mine), c));
        }
    }
}

// Lays the ground tissue over the whole section and chooses the grain that later regions follow.
// Anything painted before it inside the section would be covered.
void MicroPainter::field(const PictureLayout& layout, Kind::Texture ground, Rng& rng)
{
    const QPainterPath section = layout.specimen.path();
    // Used when no micrograph kind has the ground's texture; it equals the colour of the "loose"
    // kind.
    QColor base(0xf3, 0xc2, 0xd8);
    for (const QString& name : Kind::names()) {
        const Kind* k = Kind::find(name);
        // The micrograph test keeps gross kinds out, and the first match in table order wins.
        // Reading the cadaver colour is enough because micrograph kinds hold the same colour in
        // all three.
        if (k->micrograph && k->texture == ground) {
            base = k->cadaver;
            break;
        }
    }
    // The grain tilts by at most 0.6 radians, about 34 degrees, to either side of horizontal.
    const double angle = rng.range(-0.6, 0.6);
    // Members in braces are evaluated from left to right, so the seed is drawn before the warp.
    // Drawing them as plain function arguments would leave that order open and could change the
    // picture.
    const Frame f{m_w / 2.0,           m_h / 2.0,         DetMath::cos(angle),
                  DetMath::sin(angle), rng.range(0, 256), rng.range(0.5, 3.0)};
    m_grain = QPointF(f.ax, f.ay);
    fill(ground, section, base, f, false);
    // Presents the whole section as one structure so that details() can serve the ground and the
    // labelled regions alike.
    StructureShape whole;
    whole.outline = layout.specimen;
    whole.centre = layout.area.center();
    whole.axis = QPointF(f.ax, f.ay);
    whole.length = layout.area.width();
    whole.width = layout.area.height();
    details(ground, section, whole, base, false, rng);
    if (!layout.filled) {
        QPainter p(&m_img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xc0, 0x70, 0xa0, 90), 2 * m_scale));
        p.drawPath(section);
    }
}

// Paints over whatever is already there, so where regions overlap the later one shows. The kind's
// colour applies unless the structure names its own.
void MicroPainter::structure(const PlacedStructure& placed, Rng& rng)
{
    const QPainterPath path = placed.shape.outline.path();
    QColor base = placed.kind->cadaver;
    if (!placed.structure->color.isEmpty())
        base = QColor(placed.structure->color);
    StructureShape s = placed.shape;
    // Layers and spindles have their own grain; the other regions follow the section's.
    if (placed.kind->shape != Kind::Shape::Band && placed.kind->shape != Kind::Shape::Fusiform)
        s.axis = m_grain;
    // texel() needs an axis of length 1, so it is normalised here. A zero axis falls back to
    // horizontal instead of dividing by zero.
    const double len = std::sqrt(s.axis.x() * s.axis.x() + s.axis.y() * s.axis.y());
    const Frame f{s.centre.x(),
                  s.centre.y(),
                  len > 0 ? s.axis.x() / len : 1.0,
                  len > 0 ? s.axis.y() / len : 0.0,
                  rng.range(0, 256),
                  rng.range(0.3, 1.5)};
    // A labelled cell of a smear lies on the smear: no ground of its own.
    const bool smear = placed.kind->texture == Kind::Texture::Blood ||
                       placed.kind->texture == Kind::Texture::Leukocyte;
    if (!smear)
        fill(placed.kind->texture, path, base, f, true);
    // Has to be set before details() runs, because leukocyte() chooses the form of the nucleus
    // from this name.
    m_name = placed.structure->name;
    details(placed.kind->texture, path, s, base, true, rng);
    if (!smear) {
        // Adjacent tissues meet at a slightly darker line.
        QPainter p(&m_img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Draw::shade(base, 0.72, 70), 1.2 * m_scale));
        p.drawPath(path);
    }
}

// Draws the countable things of a tissue over its texture. Painting is clipped to the region, so
// cells are cut off at its outline as in a real section. Keratin, lumen and cilia have no case
// here: their texture is all they show.
void MicroPainter::details(Kind::Texture t, const QPainterPath& clip, const StructureShape& s,
                           const QColor& base, bool labelled, Rng& rng)
{
    using T = Kind::Texture;
    QPainter p(&m_img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(clip);
    // Limited to the visible picture, so that a region reaching far outside does not use up the
    // item limit where nobody sees it.
    const QRectF box = clip.boundingRect().intersected(QRectF(0, 0, m_w, m_h));
    const double u = m_u;
    const double axisLength = std::sqrt(s.axis.x() * s.axis.x() + s.axis.y() * s.axis.y());
    const QPointF along = axisLength > 0 ? s.axis / axisLength : QPointF(1, 0);
    switch (t) {
    case T::Columnar:
        // Tall cells, 0.9 by 3.2 units, with the nucleus centred 0.72 of the way down, near the
        // base. The other epithelia centre theirs at half height.
        cells(p, box, base, u * 0.9, u * 3.2, 0.72, false, rng);
        break;
    case T::Cuboidal:
        cells(p, box, base, u * 1.4, u * 1.4, 0.5, false, rng);
        break;
    case T::Squamous:
        // The one epithelium here drawn as stratified, with rows that grow thicker with depth.
        cells(p, box, base, u * 1.3, u * 1.2, 0.5, true, rng);
        break;
    case T::SimpleSquamous:
        cells(p, box, base, u * 3.5, u * 0.55, 0.5, false, rng);
        break;
    case T::Transitional:
        cells(p, box, base, u * 1.6, u * 1.5, 0.5, false, rng);
        break;
    case T::Membrane:
        fibreNuclei(p, box, u * 1.2, along, 0.25, 0.9, rng);
        break;
    case T::Loose:
        fibreNuclei(p, box, u * 1.5, along, 0.35, 0.8, rng);
        scatterNuclei(p, box, 0.05, 0.4, 1.0, rng);
        break;
    case T::Dense:
        fibreNuclei(p, box, u * 0.7, along, 0.4, 1.2, rng);
        break;
    case T::Adipose: {
        const Frame f{0, 0, 1, 0, 0, 0};
        adiposeNuclei(p, box, f, rng);
        break;
    }
    case T::Hyaline:
        cartilage(p, box, base, rng);
        break;
    case T::Compact:
        lacunae(p, box, rng);
        break;
    // Three nested shapes, painted from the outside in: the space, the shrunken cell and its
    // nucleus.
    case T::Lacuna: {
        p.setPen(QPen(Draw::shade(base, 0.6, 200), std::max(0.8, u * 0.12)));
        p.setBrush(QColor(0xf6, 0xee, 0xf6));
        p.drawPath(clip);
        QPainterPath cell;
        Draw::ellipse(cell, s.centre, s.width * 0.32, s.width * 0.25);
        p.setPen(Qt::NoPen);
        p.setBrush(Draw::shade(base, 0.85, 230));
        p.drawPath(cell);
        QPainterPath dark;
        nucleus(dark, s.centre, s.width * 0.16, s.width * 0.13, 0.3);
        drawNuclei(p, dark, 235);
        break;
    }
    case T::Marrow:
        scatterNuclei(p, box, 1.5, 0.42, 1.0, rng);
        break;
    case T::Blood:
    case T::Leukocyte:
        // Unlabelled means the ground of the smear, which is filled with many red cells. A
        // labelled region gets its own cell or clump instead.
        if (!labelled)
            blood(p, box, t == T::Blood ? 0.75 : 0.35, rng);
        else if (t == T::Leukocyte)
            // The white cell lies on the smear among the red cells.
            leukocyte(p, s.centre, std::min(s.width, s.length) * 0.45, m_name, base, rng);
        else
            smearCells(p, s, base, rng);
        break;
    case T::Skeletal:
        fibreNuclei(p, box, u * 2.2, along, 0.35, 1.1, rng);
        break;
    case T::Cardiac:
        fibreNuclei(p, box, u * 1.6, along, 0.25, 0.7, rng);
        break;
    case T::Smooth:
        fibreNuclei(p, box, u * 0.8, along, 0.9, 1.1, rng);
        break;
    case T::Neuron:
        scatterNuclei(p, box, 0.08, 0.35, 1.0, rng);
        // Drawn after the scattered nuclei so that the large cell body covers those beneath it.
        neuron(p, s, base, rng);
        break;
    case T::Neuropil:
        scatterNuclei(p, box, 0.1, 0.35, 1.0, rng);
        break;
    case T::Acini:
        acini(p, box, base, rng);
        break;
    case T::Goblet: {
        QPainterPath dark;
        nucleus(dark, QPointF(s.centre.x(), s.centre.y() + s.width * 0.3), s.width * 0.2,
                s.width * 0.1, 0);
        drawNuclei(p, dark, 235);
        break;
    }
    case T::Nucleus: {
        QRadialGradient g(s.centre, std::max(s.width, s.length) * 0.6);
        g.setColorAt(0, Draw::shade(base, 1.25));
        g.setColorAt(1, Draw::shade(base, 0.75));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(clip);
        QPainterPath chromatin;
        // The spots are scattered over the bounding box, and the clip removes those that land
        // outside the nucleus.
        for (int i = 0; i < 60; ++i) {
            const QPointF c = rng.in(box);
            const double rx = rng.range(1.5, 4) * m_scale;
            Draw::ellipse(chromatin, c, rx, rng.range(1.5, 4) * m_scale);
        }
        p.setBrush(Draw::shade(base, 0.55, 170));
        p.drawPath(chromatin);
        p.setBrush(QColor(0x2a, 0x10, 0x48));
        p.drawPath(Draw::ellipse(s.centre + QPointF(s.width * 0.1, -s.width * 0.08), s.width * 0.1,
                                 s.width * 0.09));
        break;
    }
    case T::VesselSection:
        vesselSection(p, s, base, rng);
        break;
    default:
        break;
    }
}

void MicroPainter::nucleus(QPainterPath& into, QPointF c, double rx, double ry, double angle) const
{
    Draw::ellipseAt(into, c, rx, ry, angle);
}

// Callers gather many nuclei in one path and draw them together. They keep a dark and a pale path,
// since one call can use just one opacity.
void MicroPainter::drawNuclei(QPainter& p, const QPainterPath& nuclei, int alpha) const
{
    p.setPen(QPen(QColor(0x30, 0x12, 0x58, alpha / 2), std::max(0.6, m_u * 0.05)));
    p.setBrush(Draw::alpha(m_hema, alpha));
    p.drawPath(nuclei);
}

// Builds rows of cells from the top of the box downwards. Sizes arrive in pixels, and basal is the
// nucleus's height in its row, from 0 at the top to 1 at the bottom. Shapes are collected first
// and painted at the end, so no row covers the nuclei of another.
void MicroPainter::cells(QPainter& p, const QRectF& box, const QColor& base, double width,
                         double height, double basal, bool stratified, Rng& rng) const
{
    // The lower limits keep cells drawable at low magnification and guarantee progress: even the
    // thinnest stratified row is 3 * 0.3 * 0.8 = 0.72 pixels high, so y keeps growing.
    width = std::max(width, 5.0);
    height = std::max(height, 3.0);
    QPainterPath borders;
    QPainterPath nuclei;
    QPainterPath pale;
    QPainterPath chromatin;
    const double top = box.top();
    const double span = box.height();
    double y = box.top();
    int count = 0;
    while (y < box.bottom() && count < maxItems) {
        // Stratified layers flatten towards the free surface at the top.
        const double depth = DetMath::clamp01((y - top) / span);
        // Cells vary in size and lean: no two rows, and no two cells, quite alike.
        const double rowH = (stratified ? height * (0.3 + 0.9 * depth) : height) *
                            (stratified ? rng.range(0.8, 1.25) : 1.0);
        // In a stratified layer cells at the top are 1.6 times as wide and 0.3 times as high as
        // the given size; at the bottom they are 1.0 times as wide and 1.2 times as high, before
        // the random variation.
        const double cellW = stratified ? width * (1.6 - 0.6 * depth) : width;
        // Starting a random distance to the left keeps the side walls of successive rows from
        // lining up and leaves a partly cut cell at the edge.
        double x = box.left() - rng.range(0, cellW);
        while (x < box.right() && count < maxItems) {
            const double w = cellW * rng.range(0.7, 1.3);
            const double lean = rng.range(-0.25, 0.25) * w;
            // Each cell draws its left wall alone; the wall of the next cell closes it.
            borders.moveTo(x, y);
            borders.lineTo(x + lean * 0.5, y + rowH * 0.5);
            borders.lineTo(x + lean + rng.range(-1, 1) * m_scale, y + rowH);
            const double jx = rng.range(-0.2, 0.2);
            const double jy = rng.range(-0.14, 0.14);
            const QPointF c(x + w / 2 + jx * w + lean * 0.5, y + rowH * (basal + jy));
            // The smaller of width and height sets the radius, so the nucleus fits a flat cell as
            // well as a tall one.
            const double rx = std::min(w, rowH) * (stratified ? 0.32 : 0.3);
            const double ry = stratified ? rx * (0.45 + 0.55 * depth) : std::max(rx, rowH * 0.16);
            const double fx = rng.range(0.75, 1.2);
            const double fy = rng.range(0.75, 1.2);
            QPainterPath& into = rng.chance(0.25) ? pale : nuclei;
            // The quarter turn stands the nucleus upright where the row is higher than the cell is
            // wide; a small random tilt follows.
            nucleus(into, c, rx * fx, ry * fy,
                    (stratified ? 0.0 : DetMath::pi / 2 * (rowH > w ? 1 : 0)) +
                        rng.range(-0.35, 0.35));
            // Nuclei of 5 pixels or less are too small to show an inner spot.
            if (rx > 5)
                Draw::ellipse(chromatin, c + QPointF(rng.range(-0.3, 0.3) * rx, 0), rx * 0.2,
                              rx * 0.2);
            x += w;
            ++count;
        }
        // The boundary between rows wanders a little.
        borders.moveTo(box.left(), y + rowH);
        // Runs one cell width past the right side so that the boundary reaches the edge of the
        // box.
        for (double bx = box.left() + cellW; bx < box.right() + cellW; bx += cellW)
            borders.lineTo(bx, y + rowH + rng.range(-0.12, 0.12) * rowH);
        y += rowH;
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Draw::shade(base, 0.74, 140), std::max(0.6, m_u * 0.07)));
    p.drawPath(borders);
    drawNuclei(p, nuclei, 225);
    drawNuclei(p, pale, 160);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x26, 0x0c, 0x40, 190));
    p.drawPath(chromatin);
}

// Nuclei lying along fibres: fibroblasts in connective tissue, muscle nuclei.
void MicroPainter::fibreNuclei(QPainter& p, const QRectF& box, double spacing, QPointF along,
                               double density, double length, Rng& rng) const
{
    const QPointF across(-along.y(), along.x());
    const QPointF c = box.center();
    // Half the diagonal, so the parallel lines cover the box whatever their direction.
    const double reach = std::sqrt(box.width() * box.width() + box.height() * box.height()) / 2;
    // Stops the line loop from stalling, or running through countless lines, when the
    // magnification is low.
    spacing = std::max(spacing, 3.0);
    QPainterPath dark, pale;
    int count = 0;
    for (double o = -reach; o <= reach && count < maxItems; o += spacing * rng.range(0.8, 1.2)) {
        // Nuclei for one line. With density 0.4, reach 300 and spacing 14 this is 240 / 84, about
        // 2.9, times 0.5 to 1.5, so 1 to 4 nuclei. Thin densities can round down to none.
        const int n = int(density * 2 * reach / (spacing * 6) * rng.range(0.5, 1.5));
        for (int k = 0; k < n && count < maxItems; ++k) {
            const double side = rng.range(0.3, 0.7);
            const QPointF m = c + across * (o + spacing * side) + along * rng.range(-reach, reach);
            // Lines overshoot the box at its corners. A nucleus dropped here does not count
            // towards the limit.
            if (!box.contains(m))
                continue;
            const double rx = std::max(2.0, spacing * 0.5 * length * rng.range(0.8, 1.2));
            // Bound both to the length and to the unit, so that long nuclei stay slender spindles.
            const double ry = std::max(1.0, std::min(rx * 0.4, m_u * 0.3) * rng.range(0.7, 1.2));
            const double turn = rng.range(-0.15, 0.15);
            const double cs = DetMath::cos(turn), sn = DetMath::sin(turn);
            // The direction of the fibre turned by a small angle, worked out with the addition
            // formulas for sine and cosine.
            Draw::ellipse(rng.chance(0.3) ? pale : dark, m, rx, ry, along.x() * cs - along.y() * sn,
                          along.x() * sn + along.y() * cs);
            ++count;
        }
    }
    drawNuclei(p, dark, 215);
    drawNuclei(p, pale, 150);
}

void MicroPainter::scatterNuclei(QPainter& p, const QRectF& box, double density, double size,
                                 double elongation, Rng& rng) const
{
    QPainterPath dark, pale;
    // A higher density means closer spacing: 0.1 puts nuclei about 9.2 units apart and 1.5 about
    // 2.4. The lower bound avoids dividing by zero.
    const double spacing = m_u * std::sqrt(8.4 / std::max(density, 0.01));
    for (const QPointF& c : PoissonDisc::fill(box, spacing, maxItems, rng)) {
        const double r = std::max(1.2, m_u * size * rng.range(0.7, 1.2));
        QPainterPath& into = rng.chance(0.3) ? pale : dark;
        nucleus(into, c, r * elongation, r, rng.range(0, DetMath::pi));
    }
    drawNuclei(p, dark, 220);
    drawNuclei(p, pale, 150);
}

void MicroPainter::adiposeNuclei(QPainter& p, const QRectF& box, const Frame& f, Rng& rng) const
{
    Q_UNUSED(f);
    QPainterPath rims;
    for (const QPointF& at : PoissonDisc::fill(box, m_u * 7.9, maxItems, rng)) {
        nucleus(rims, at, m_u * 0.55, m_u * 0.18, rng.range(0, DetMath::pi));
    }
    drawNuclei(p, rims, 215);
}

// Chondrocytes in their lacunae, alone or in small isogenous groups.
void MicroPainter::cartilage(QPainter& p, const QRectF& box, const QColor& base, Rng& rng) const
{
    QPainterPath spaces;
    QPainterPath cellsPath;
    QPainterPath nucl;
    // A quarter of the item limit, because each point grows into a group of up to four cells.
    for (const QPointF& c : PoissonDisc::fill(box, m_u * 6.5, maxItems / 4, rng)) {
        const int n = 1 + rng.below(4);
        const double a = rng.range(0, DetMath::pi);
        const double cs = DetMath::cos(a), sn = DetMath::sin(a);
        for (int k = 0; k < n; ++k) {
            const double size = rng.range(0.75, 1.1) * 1.5;
            // Centres the group on its point: three cells sit at -1, 0 and 1 times 1.8 units along
            // the chosen direction.
            const QPointF q = c + QPointF(cs, sn) * (k - (n - 1) / 2.0) * m_u * 1.8;
            Draw::ellipse(spaces, q, m_u * 0.62 * size, m_u * 0.5 * size, cs, sn);
            Draw::ellipse(cellsPath, q, m_u * 0.48 * size, m_u * 0.38 * size, cs, sn);
            nucleus(nucl, q, m_u * 0.2 * size, m_u * 0.18 * size, 0);
        }
    }
    p.setPen(QPen(Draw::shade(base, 0.72, 150), std::max(0.8, m_u * 0.07)));
    p.setBrush(Draw::mix(base, QColor(255, 255, 255), 0.45));
    p.drawPath(spaces);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc6, 0x9a, 0xc8, 220));
    p.drawPath(cellsPath);
    drawNuclei(p, nucl, 230);
}

void MicroPainter::lacunae(QPainter& p, const QRectF& box, Rng& rng) const
{
    QPainterPath spots;
    // Small flat spaces scattered at random angles, with nothing tied to the rings that texel()
    // paints beneath them.
    for (const QPointF& c : PoissonDisc::fill(box, m_u * 2.05, maxItems, rng)) {
        const double a = rng.range(0, DetMath::pi);
        const double size = rng.range(0.8, 1.2);
        Draw::ellipse(spots, c, m_u * 0.38 * size, m_u * 0.14 * size, DetMath::cos(a),
                      DetMath::sin(a));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5a, 0x30, 0x58, 200));
    p.drawPath(spots);
}

// Red cells as discs with a pale centre.
void MicroPainter::blood(QPainter& p, const QRectF& box, double density, Rng& rng, QPointF clear,
                         double clearRadius) const
{
    const double r = m_u * 0.55;
    QPainterPath discs;
    QPainterPath centres;
    // For density 0.75 the spacing is about 1.97 radii, so neighbouring cells all but touch; for
    // 0.35 it is about 2.9 radii and gaps show.
    const double spacing = r * std::sqrt(2.9 / std::max(density, 0.01));
    for (const QPointF& c : PoissonDisc::fill(box, spacing, maxItems, rng)) {
        const double rr = r * rng.range(0.9, 1.08);
        const double a = rng.range(0, 3);
        const double squash = rng.range(0.9, 1.0);
        const QPointF d = c - clear;
        // Leaves a circle free of cells, with the disc's own radius added so that its rim stays
        // out too. The random draws come before this test, so clearing a circle does not alter the
        // remaining cells.
        if (clearRadius > 0 &&
            d.x() * d.x() + d.y() * d.y() < (clearRadius + rr) * (clearRadius + rr))
            continue;
        Draw::ellipseAt(discs, c, rr, rr * squash, a);
        Draw::ellipseAt(centres, c, rr * 0.48, rr * 0.48 * squash, a);
    }
    p.setPen(QPen(QColor(0xc8, 0x58, 0x74, 200), std::max(0.6, r * 0.1)));
    p.setBrush(QColor(0xe4, 0x86, 0x9c));
    p.drawPath(discs);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0xb8, 0xc4, 150));
    p.drawPath(centres);
}

// A labelled cell of a smear: a tight group of red cells, or a clump of platelets.
void MicroPainter::smearCells(QPainter& p, const StructureShape& s, const QColor& base,
                              Rng& rng) const
{
    // The colour decides between the two drawings, not the name. The default colour of "rbc" has a
    // red value of 226 and gives a red cell; a structure colour with red below 192 gives
    // platelets.
    const bool platelets = base.red() < 0xc0;
    const double room = std::min(s.width, s.length);
    // Chosen to stay inside the region: a platelet lies at most 0.36 of the room from the centre
    // and is at most 0.099 in radius, together 0.459, less than half.
    const double r = platelets ? room * 0.09 : std::min(room * 0.42, m_u * 0.8);
    QPainterPath discs, centres;
    const int n = platelets ? 16 : 1;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * DetMath::pi * i / n + rng.range(-0.3, 0.3);
        const double d = (platelets ? rng.range(0.08, 0.36) : 0.0) * room;
        const QPointF c = s.centre + QPointF(DetMath::cos(a), DetMath::sin(a)) * d;
        const double rx = r * rng.range(0.85, 1.1);
        const double ry = r * rng.range(0.85, 1.0);
        Draw::ellipse(discs, c, rx, ry);
        Draw::ellipse(centres, c, rx * 0.45, ry * 0.45);
    }
    p.setPen(QPen(Draw::shade(base, 0.8, 220), std::max(0.6, r * 0.1)));
    p.setBrush(platelets ? Draw::shade(base, 1.0, 235) : QColor(0xde, 0x78, 0x90));
    p.drawPath(discs);
    if (!platelets) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xee, 0xb0, 0xbe, 150));
        p.drawPath(centres);
    }
}

// A white cell as the smear shows it, after its name: the nucleus of a neutrophil in lobes,
// of a band cell bent like a horseshoe, of a monocyte folded like a kidney, a lymphocyte's
// round and dark in a thin rim, an eosinophil's two lobes among red granules, a basophil's
// hidden under dark ones.
void MicroPainter::leukocyte(QPainter& p, QPointF c, double r, const QString& name,
                             const QColor& tint, Rng& rng) const
{
    // The type is found from parts of the name, in any letter case. The nucleus branches are tried
    // in the order lymph, mono, band, and every other name gets the lobed nucleus, including those
    // that match none of the tests.
    const QString n = name.toLower();
    const bool lymph = n.contains(QLatin1String("lymph")) || n.contains(QLatin1String("plasma"));
    const bool mono = n.contains(QLatin1String("mono"));
    const bool eosin = n.contains(QLatin1String("eosin"));
    const bool baso = n.contains(QLatin1String("baso")) || n.contains(QLatin1String("mast"));
    const bool band = n.contains(QLatin1String("band"));
    const double cell = lymph ? r * 0.75 : r;
    p.setPen(Qt::NoPen);
    p.setBrush(mono ? QColor(0xcc, 0xc0, 0xdc) : QColor(0xd8, 0xc0, 0xe0));
    p.drawPath(Draw::ellipse(c, cell, cell * 0.95));
    if (eosin || baso) {
        QPainterPath granules;
        for (int i = 0; i < 90; ++i) {
            const double a = rng.range(0, 2 * DetMath::pi);
            // The square root spreads the granules evenly over the disc; without it they would
            // crowd towards the centre.
            const double d = std::sqrt(rng.uniform()) * cell * 0.92;
            Draw::ellipse(granules, c + QPointF(DetMath::cos(a), DetMath::sin(a)) * d, cell * 0.07,
                          cell * 0.07);
        }
        p.setBrush(eosin ? QColor(0xe0, 0x60, 0x50, 200) : Draw::shade(tint, 0.6, 220));
        p.drawPath(granules);
    }
    QPainterPath nucl;
    if (lymph) {
        nucleus(nucl, c + QPointF(cell * 0.08, 0), cell * 0.8, cell * 0.76, rng.range(0, 3));
    } else if (mono) {
        nucleus(nucl, c + QPointF(-cell * 0.12, 0.04 * cell), cell * 0.5, cell * 0.4, 0.3);
        nucleus(nucl, c + QPointF(cell * 0.25, -cell * 0.12), cell * 0.3, cell * 0.26, 0);
    } else if (band) {
        // Seven overlapping ellipses along an arc of 126 degrees. Negating the sine puts the arc
        // below the centre, so the horseshoe opens upwards.
        for (int k = 0; k <= 6; ++k) {
            const double phi = DetMath::pi * (0.15 + 0.7 * k / 6.0) + DetMath::pi;
            nucleus(nucl, c + QPointF(DetMath::cos(phi), -DetMath::sin(phi)) * cell * 0.45,
                    cell * 0.17, cell * 0.15, phi);
        }
    } else {
        // Two lobes for an eosinophil, otherwise three or four.
        const int lobes = eosin ? 2 : 3 + rng.below(2);
        for (int k = 0; k < lobes; ++k) {
            const double phi = 2 * DetMath::pi * k / lobes + rng.range(-0.3, 0.3);
            nucleus(nucl, c + QPointF(DetMath::cos(phi), DetMath::sin(phi)) * cell * 0.36,
                    cell * 0.3, cell * 0.23, phi);
        }
    }
    p.setBrush(baso ? QColor(0x3a, 0x16, 0x60) : QColor(0x4e, 0x1f, 0x7c));
    p.drawPath(nucl);
}

void MicroPainter::neuron(QPainter& p, const StructureShape& s, const QColor& base, Rng& rng) const
{
    const double r = std::min(s.width, s.length) * 0.3;
    const int arms = 5;
    QList<QPointF> ring;
    // Ten points, 36 degrees apart, alternate between about 2.1 and 0.8 radii, which gives a star
    // with five arms.
    for (int i = 0; i < arms * 2; ++i) {
        const double phi = DetMath::pi * i / arms + rng.range(-0.15, 0.15);
        const double rr = (i % 2 ? r * 0.8 : r * 2.1) * rng.range(0.8, 1.1);
        ring.append(s.centre + QPointF(DetMath::cos(phi), DetMath::sin(phi)) * rr);
    }
    Outline o;
    o.addRing(ring);
    const QPainterPath body = o.path();
    p.setPen(Qt::NoPen);
    p.setBrush(base);
    p.drawPath(body);
    QPainterPath nissl;
    const QRectF b = body.boundingRect();
    for (int i = 0; i < 220; ++i) {
        const QPointF c = rng.in(b);
        // The grains grow with the unit just above 20 pixels; below that they keep their smallest
        // size.
        const double rx = rng.range(1, 2.5) * m_scale * std::max(1.0, m_u / 20);
        Draw::ellipse(nissl, c, rx, rx * rng.range(0.6, 1.0));
    }
    p.save();
    // Intersecting keeps the region's clip that details() has set; replacing it would let the
    // grains spill beyond the region. The restore afterwards lifts the narrower clip again.
    p.setClipPath(body, Qt::IntersectClip);
    p.setBrush(Draw::shade(base, 0.55, 200));
    p.drawPath(nissl);
    p.restore();
    p.setBrush(QColor(0xec, 0xd9, 0xee));
    // Painted after the grains so that the nucleus stays clear of them, with the nucleolus on top.
    p.drawPath(Draw::ellipse(s.centre, r * 0.55, r * 0.5));
    p.setBrush(QColor(0x30, 0x10, 0x50));
    p.drawPath(Draw::ellipse(s.centre + QPointF(r * 0.1, -r * 0.05), r * 0.15, r * 0.14));
}

void MicroPainter::acini(QPainter& p, const QRectF& box, const QColor& base, Rng& rng) const
{
    const double r0 = m_u * 3.2;
    QPainterPath lobes, lumens, nucl;
    // Widened by one radius, so that lobes centred just outside still show their cut edges and no
    // empty border is left.
    const QRectF reach = box.adjusted(-r0, -r0, r0, r0);
    for (const QPointF& c : PoissonDisc::fill(reach, r0 * 2.0, maxItems, rng)) {
        const double r = r0 * rng.range(0.8, 1.12);
        const double turn = rng.range(0, 3);
        Draw::ellipseAt(lobes, c, r, r * rng.range(0.75, 0.95), turn);
        const int cells = 7 + rng.below(4);
        const double start = rng.range(0, 1);
        for (int k = 0; k < cells; ++k) {
            // The jitter is at most a fifth of a step either way, so neighbouring nuclei keep at
            // least 0.6 of a step between them and do not change places.
            const double phi = 2 * DetMath::pi * (k + start + rng.range(-0.2, 0.2)) / cells;
            nucleus(nucl, c + QPointF(DetMath::cos(phi), DetMath::sin(phi)) * r * 0.7,
                    m_u * 0.42 * rng.range(0.85, 1.15), m_u * 0.34, phi);
        }
        Draw::ellipse(lumens, c, r * 0.22, r * 0.2);
    }
    p.setPen(QPen(Draw::shade(base, 0.7, 150), std::max(1.0, m_u * 0.08)));
    p.setBrush(base);
    p.drawPath(lobes);
    drawNuclei(p, nucl, 230);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfa, 0xee, 0xf4));
    p.drawPath(lumens);
}

void MicroPainter::vesselSection(QPainter& p, const StructureShape& s, const QColor& base,
                                 Rng& rng) const
{
    const double rx = s.length * 0.5;
    const double ry = s.width * 0.5;
    const auto turned = [&](double f) {
        QPainterPath path;
        Draw::ellipse(path, s.centre, rx * f, ry * f, s.axis.x(), s.axis.y());
        return path;
    };
    // Painted from the largest ring inwards, since each one covers the middle of the last. The
    // factors run from 1.00 down to 0.64 with alternating shades, and the lumen at 0.52 then opens
    // the centre.
    for (int ring = 5; ring >= 1; --ring) {
        p.setPen(Qt::NoPen);
        p.setBrush(Draw::shade(base, ring % 2 ? 0.88 : 1.05));
        p.drawPath(turned(0.55 + 0.09 * ring));
    }
    // Smooth muscle nuclei round the wall.
    QPainterPath nucl;
    for (int k = 0; k < 28; ++k) {
        const double phi = 2 * DetMath::pi * k / 28 + rng.range(-0.05, 0.05);
        const double f = rng.range(0.62, 0.95);
        const QPointF at =
            s.centre + QPointF(DetMath::cos(phi) * rx * f, DetMath::sin(phi) * ry * f);
        nucleus(nucl, at, m_u * 0.45, m_u * 0.12, phi + DetMath::pi / 2);
    }
    drawNuclei(p, nucl, 200);
    const QPainterPath lumen = turned(0.52);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfb, 0xf3, 0xf7));
    p.drawPath(lumen);
    p.save();
    // Keeps the red cells inside the lumen: blood() fills a rectangle, whose corners lie over the
    // wall.
    p.setClipPath(lumen, Qt::IntersectClip);
    blood(p, lumen.boundingRect(), 0.35, rng);
    p.restore();
}

// Leaves the painted picture untouched and draws on no random stream, just hashes of the seed, so
// the same painting and seed give the same image each time.
QImage MicroPainter::render(const QString& seed) const
{
    // A little softness, as from the objective: the sharp picture mixed with a blurred one.
    const QRect all(0, 0, m_w, m_h);
    Raster::Plane ch[3] = {Raster::Plane(all), Raster::Plane(all), Raster::Plane(all)};
    for (int y = 0; y < m_h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(m_img.constScanLine(y));
        for (int x = 0; x < m_w; ++x) {
            ch[0].at(x, y) = float(qRed(line[x])) / 255.0f;
            ch[1].at(x, y) = float(qGreen(line[x])) / 255.0f;
            ch[2].at(x, y) = float(qBlue(line[x])) / 255.0f;
        }
    }
    // Copies are blurred so that the sharp planes remain for mixing.
    Raster::Plane soft[3] = {ch[0], ch[1], ch[2]};
    for (Raster::Plane& s : soft)
        Raster::blur(s, 1);
    // Different prefixes give the stain and the grain unrelated values from the same seed.
    const double offset = double(Rng::hash(QStringLiteral("stain:") + seed) % 256);
    const std::uint64_t grainSeed = Rng::hash(QStringLiteral("grain:") + seed);
    const double cx = m_w / 2.0, cy = m_h / 2.0;
    // Sets the strength of the darkening towards the edges: the sum of squares at a corner times
    // this is about 0.83, so the light falls from 1 in the centre to about 0.94 there.
    const double rr = 1.0 / (m_w * m_w * 0.3 + m_h * m_h * 0.3);
    QImage out(m_w, m_h, QImage::Format_RGB32);
    for (int y = 0; y < m_h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < m_w; ++x) {
            // Dividing by the scale keeps the stain patches the same size relative to the picture
            // when it is rendered larger. The grain below stays tied to single pixels.
            const double px = x / m_scale, py = y / m_scale;
            // Uneven staining: the colour's depth varies slowly over the section.
            const float depth = 0.9f + 0.2f * Raster::fbm(px * 0.09 + offset, py * 0.09);
            const float hue = Raster::fbm2(px * 0.07 + offset, py * 0.07) - 0.5f;
            const float light =
                float(1.0 - 0.07 * ((x - cx) * (x - cx) + (y - cy) * (y - cy)) * rr);
            const float grain = float(Raster::hash01(grainSeed, x, y) - 0.5) * 0.02f;
            Rgb c{mixf(ch[0].at(x, y), soft[0].at(x, y), 0.65f),
                  mixf(ch[1].at(x, y), soft[1].at(x, y), 0.65f),
                  mixf(ch[2].at(x, y), soft[2].at(x, y), 0.65f)};
            // Depth scales the distance from white, so clear glass hardly changes while dark
            // tissue varies most. The hue term moves green and blue in opposite directions, which
            // shifts the tint more than the brightness.
            c = {1 - (1 - c.r) * depth, 1 - (1 - c.g) * depth * (1 + 0.08f * hue),
                 1 - (1 - c.b) * depth * (1 - 0.08f * hue)};
            // The same grain goes to all three channels, so it roughens the brightness without
            // adding coloured specks; pack() clamps what leaves the range.
            line[x] = pack(Rgb{c.r * light + grain, c.g * light + grain, c.b * light + grain});
        }
    }
    return out;
}
