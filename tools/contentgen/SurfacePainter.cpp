/*
 * Builds a picture in two stages: a grid with one surface record per pixel is filled first, and
 * render() then turns it into colours. specimen() has to come first, since structure() sets its
 * heights on the base left there, and marks() and render() go by its coverage. structure() and
 * marks() change the same grid in call order, so a later call covers or cuts into what earlier
 * ones left. Random numbers come from the caller's generator, so a changed order of draws changes
 * the picture.
 */
#include "SurfacePainter.h"

#include "DetMath.h"
#include "Draw.h"
#include "Rng.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

using Raster::clamp01;
using Raster::mixf;
using Raster::smooth;

namespace {

struct Rgb
{
    float r, g, b;
};

Rgb rgbOf(const QColor& c)
{
    return {float(c.red()) / 255.0f, float(c.green()) / 255.0f, float(c.blue()) / 255.0f};
}

// Height of a rounded profile at relative depth q (0 at the edge, 1 at the middle).
float dome(float q)
{
    // A quarter circle: q 0.5 gives the root of 0.75, about 0.87, so a surface climbs steeply at
    // its edge and levels out towards the middle. The max avoids the root of a negative number.
    return std::sqrt(std::max(0.0f, q * (2 - q)));
}

// Colour-coded bones of painted teaching models.
const QColor modelBones[] = {
    QColor(0xe9, 0xd8, 0xa6), QColor(0xb9, 0xd3, 0xe8), QColor(0xe8, 0xbd, 0xb8),
    QColor(0xc3, 0xdc, 0xb0), QColor(0xdc, 0xc3, 0xe6), QColor(0xf2, 0xdf, 0x8e),
    QColor(0xd9, 0xc2, 0xa3), QColor(0xa9, 0xd6, 0xd0), QColor(0xf0, 0xc8, 0x96),
};

} // namespace

// The grid starts zeroed. Pixels that neither specimen() nor structure() covers keep those zeros.
SurfacePainter::SurfacePainter(int width, int height, Kind::Style style, bool dark, double scale)
    : m_w(width)
    , m_h(height)
    , m_style(style)
    , m_dark(dark)
    , m_scale(scale)
    , m_s(size_t(width) * size_t(height), Surface{0, 0, 0, 0, 0, 0})
    , m_specimen(QRect(0, 0, width, height))
{}

// Overwrites each covered pixel with ground made from noise at image coordinates, so a call after
// structure() would erase the structures there. Two heights are kept: h with the fine relief, and
// base without it for structures to stand on.
void SurfacePainter::specimen(const PictureLayout& layout, const QColor& color, Ground ground,
                              Rng& rng)
{
    const QRect all(0, 0, m_w, m_h);
    m_specimen = Raster::coverage(layout.specimen.path(), all);
    Raster::Plane depth = Raster::insideDistance(m_specimen);
    Raster::blur(depth, int(6 * m_scale + 0.5));
    const double s = m_scale;
    const bool model = m_style == Kind::Style::Model;
    // Depth at which the ground levels out. At scale 1 a pixel 55 or more inside the edge has q 1
    // and the full 30 of height; one 27.5 inside has q 0.5 and about 26, before noise.
    const float rim = float(55 * s);
    const float tall = float(30 * s);
    // These draws happen for each ground and style, but the vessel draws below are skipped for
    // bone and models. What the caller draws from rng afterwards therefore depends on both.
    const double angle = rng.range(0, DetMath::pi);
    const double ax = DetMath::cos(angle), ay = DetMath::sin(angle);
    const double ox = rng.range(0, 256), oy = rng.range(0, 256);
    const std::uint64_t seed = rng.next();
    const Rgb base = rgbOf(color);
    const Rgb fat = rgbOf(m_style == Kind::Style::Cadaver ? QColor(0xb0, 0x90, 0x4c)
                          : model                         ? QColor(0xf2, 0xda, 0x86)
                                                          : QColor(0xee, 0xdc, 0xa4));
    const Rgb vessel = rgbOf(m_style == Kind::Style::Cadaver ? QColor(0x4a, 0x1e, 0x1c)
                             : model                         ? QColor(0xc8, 0x2a, 0x24)
                                                             : QColor(0x9a, 0x2c, 0x3a));

    // Small vessels and strands wandering over the soft tissue.
    QImage vessels(m_w, m_h, QImage::Format_Alpha8);
    // A new QImage holds undefined bytes, and the pixel loop reads this mask even when no vessel
    // was drawn.
    vessels.fill(0);
    if (ground != Ground::Bone && !model) {
        QPainter p(&vessels);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = layout.specimen.bounds();
        for (int i = 0; i < 7; ++i) {
            QPointF at = rng.in(box);
            double heading = rng.range(0, 2 * DetMath::pi);
            double width = rng.range(1.6, 3.6) * s;
            // A random walk of 14 steps: the heading drifts by up to half a radian a step and the
            // width shrinks by 4 percent, to no less than the scale. A vessel that starts 3.6 wide
            // at scale 1 is drawn about 2.1 wide at its last step.
            for (int k = 0; k < 14; ++k) {
                heading += rng.range(-0.5, 0.5);
                const QPointF next =
                    at + QPointF(DetMath::cos(heading), DetMath::sin(heading)) * 22 * s;
                p.setPen(QPen(QColor(255, 255, 255, 255), width, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(at, next);
                if (rng.chance(0.18)) {
                    const double turn = rng.range(0.6, 1.1);
                    // A side branch leaves at 0.6 to 1.1 radians to either side, with four shorter
                    // steps at 60 percent of the current width. The main vessel's heading is not
                    // affected.
                    const double branch = heading + (rng.chance(0.5) ? turn : -turn);
                    QPointF b = next;
                    for (int j = 0; j < 4; ++j) {
                        const double a = branch + rng.range(-0.4, 0.4);
                        const QPointF c = b + QPointF(DetMath::cos(a), DetMath::sin(a)) * 16 * s;
                        p.setPen(QPen(QColor(255, 255, 255, 255), width * 0.6, Qt::SolidLine,
                                      Qt::RoundCap));
                        p.drawLine(b, c);
                        b = c;
                    }
                }
                at = next;
                width = std::max(1.0 * s, width * 0.96);
            }
        }
    }

    const float detail = model ? 0.15f : 1.0f;
    for (int y = 0; y < m_h; ++y) {
        const uchar* vline = vessels.constScanLine(y);
        for (int x = 0; x < m_w; ++x) {
            const float c = m_specimen.at(x, y);
            if (c <= 0)
                continue;
            // Partly covered edge pixels get the full surface here. render() weights height and
            // colour by the coverage, so doing it here as well would count it twice.
            Surface& out = at(x, y);
            const float q = clamp01(depth.at(x, y) / rim);
            const double px = x + 0.5, py = y + 0.5;
            // The slow swell is multiplied by q, so it dies out at the edge. This value goes into
            // base without the relief added to h below.
            const float smoothH =
                tall * dome(q) +
                float(12 * s) * (Raster::fbm(px * 0.22 + ox, py * 0.22 + oy) - 0.5f) * q;
            float h = smoothH;
            const float mott = Raster::fbm2(px * 0.35 + ox, py * 0.35 + oy);
            Rgb a = base;
            float gloss = 0;
            if (ground == Ground::Brain) {
                // Sulci: the level lines of a slow noise meander like the furrows between gyri.
                const float n = Raster::fbm(px * 0.012 + ox, py * 0.012 + oy) * 5.0f;
                // Zero where the scaled noise is halfway between two whole numbers: n 2.5 gives 0
                // and lies in a furrow, n 2.7 gives 0.2 and lies on the ridge beside it.
                const float band = std::abs(n - std::floor(n) - 0.5f);
                // The second factor fades the furrows out near the specimen's edge.
                const float sulcus = (1 - smooth(0.02f, 0.13f, band)) * smooth(0.05f, 0.3f, q);
                const float k = (0.88f + 0.18f * mott) * (1 - 0.5f * sulcus);
                a = {base.r * k, base.g * k, base.b * k};
                h += float(9 * s) * (0.5f - sulcus) * detail;
                gloss = model ? 0.6f : 0.42f;
            } else if (ground == Ground::Bone) {
                // Swapping ox and oy samples another part of the noise, so the pits do not line up
                // with the mottling.
                const float pit = Raster::fbm(px * 3.1 + oy, py * 3.1 + ox);
                // The (1 - detail) term makes up for the weaker mottling of models: at mott 0.5
                // the first factor is 0.97 with detail 1 and with detail 0.15 alike, so only the
                // contrast drops.
                const float k = (0.84f + 0.26f * mott * detail + (1 - detail) * 0.13f) *
                                (0.93f + 0.12f * pit * detail);
                a = {base.r * k, base.g * k, base.b * k};
                h += (pit - 0.5f) * float(1.6 * s) * detail;
                gloss = model ? 0.6f : 0.12f;
            } else {
                // Coordinates turned by the random angle, u along the fibres and v across them.
                // The noise below runs five times slower along u, 0.12 against 0.6, which
                // stretches its spots into strands; bend makes them wavy.
                const double u = px * ax + py * ay, v = -px * ay + py * ax;
                const float bend = Raster::fbm2(px * 0.05 + oy, py * 0.05 + ox) * 40.0f;
                const float fib = Raster::fbm((u + bend) * 0.12 + ox, (v + bend) * 0.6 + oy);
                const float k = (0.8f + 0.36f * mott) * (0.94f + 0.1f * fib);
                const float kk = detail * k + (1 - detail) * (0.95f + 0.1f * mott);
                a = {base.r * kk, base.g * kk, base.b * kk};
                h += (fib - 0.5f) * float(1.2 * s) * detail;
                gloss = model ? 0.6f : 0.38f;
                // Share of fat, 0 to 1: it sets in where a slow noise passes 0.63, is complete at
                // 0.75, and fades towards the specimen's edge.
                const float m =
                    ground == Ground::Skin
                        ? 0.0f
                        : smooth(0.63f, 0.75f, Raster::fbm2(px * 0.17 + oy, py * 0.17 + ox)) *
                              smooth(0.1f, 0.5f, q);
                if (m > 0) {
                    const float warp = Raster::fbm(px * 0.08 + oy, py * 0.08) * 6.0f;
                    const Raster::Cell cell =
                        Raster::cellular((px + warp) / (11 * s), (py - warp) / (11 * s), seed);
                    // The distances to the nearest and second nearest cell points are equal on a
                    // border between cells, so lob is 0 there and grows inwards. That gives
                    // lobules with darker, lower seams.
                    const float lob = smooth(0.0f, 0.45f, float(cell.f2 - cell.f1));
                    const float f = (0.88f + 0.16f * float(cell.id)) * (0.8f + 0.2f * lob);
                    a = {mixf(a.r, fat.r * f, m), mixf(a.g, fat.g * f, m), mixf(a.b, fat.b * f, m)};
                    h += m * float(s) * (7 + 3 * lob);
                    gloss = mixf(gloss, 0.55f, m);
                }
                const float vc = float(vline[x]) / 255.0f;
                // Comes after the fat, so vessels run over it. At most 85 percent of the vessel
                // colour is mixed in, which lets some tissue show through.
                if (vc > 0) {
                    a = {mixf(a.r, vessel.r, vc * 0.85f), mixf(a.g, vessel.g, vc * 0.85f),
                         mixf(a.b, vessel.b, vc * 0.85f)};
                    h += vc * float(2.2 * s);
                    gloss = mixf(gloss, 0.7f, vc);
                }
            }
            out = {a.r, a.g, a.b, h, smoothH, gloss};
        }
    }
}

// Computes one pixel of a structure without touching the grid; structure() blends the result in.
// The height is relative to the ground, and negative values sink below it. A case that sets
// nothing keeps the plain dome and colour chosen before the switch.
SurfacePainter::Surface SurfacePainter::material(const PlacedStructure& placed, const QColor& color,
                                                 const Frame& f, int x, int y, float depth) const
{
    using T = Kind::Texture;
    using S = Kind::Shape;
    const double s = m_scale;
    const bool model = m_style == Kind::Style::Model;
    const float detail = model ? 0.2f : 1.0f;
    const float A = float(f.maxDepth);
    // Depth relative to the deepest point, so narrow shapes reach their full profile too. Heights
    // are multiples of A, which makes wide shapes rise higher than narrow ones.
    const float q = clamp01(depth / A);
    const float d = dome(q);
    const double px = x + 0.5, py = y + 0.5;
    const double dx = px - f.cx, dy = py - f.cy;
    const double u = dx * f.ax + dy * f.ay;
    const double v = -dx * f.ay + dy * f.ax;
    // Distance from the centre along the axis: 0 at the middle, 1 at half the length, and possibly
    // more where an outline reaches further.
    const float along = float(std::abs(u) / std::max(1.0, f.halfLength));
    // Shifts the noise, so that neighbouring structures of one texture do not continue each
    // other's pattern.
    const double o = f.seed;
    const Rgb c = rgbOf(color);
    const auto tint = [&](float k) { return Rgb{c.r * k, c.g * k, c.b * k}; };
    const S shape = placed.kind->shape;
    Rgb a = c;
    float h = 0.6f * A * d;
    float gloss = model ? 0.7f : 0.3f;
    switch (placed.kind->texture) {
    case T::Bone: {
        const float pit = Raster::fbm(px * 3.1 + o, py * 3.1 + o * 0.5);
        const float stain = Raster::fbm2(px * 0.4 + o, py * 0.4);
        // The groove is measured in pixels of depth, not in q, so it is equally wide on small and
        // large plates: at scale 1 it is 4 deep at the edge and gone at a depth of 3.5.
        if (shape == S::Plate)
            // Flush with the bone around it, set off by a suture groove along its edge.
            h = float(2 * s) * smooth(0.05f, 0.4f, q) + 0.05f * A * d -
                float(4 * s) * (1 - smooth(0.0f, float(3.5 * s), depth));
        else if (shape == S::Long)
            h = 0.85f * A * d;
        else
            h = 0.75f * A * d;
        h += (pit - 0.5f) * float(1.5 * s) * detail;
        a = tint((0.84f + 0.26f * stain * detail + (1 - detail) * 0.13f) *
                 (0.92f + 0.14f * pit * detail));
        gloss = model ? 0.65f : 0.14f;
        break;
    }
    case T::Tooth:
        h = 0.8f * A * d;
        a = tint(0.95f + 0.08f * Raster::fbm(px * 0.8 + o, py * 0.8));
        gloss = 0.8f;
        break;
    case T::Hole: {
        const float pit = Raster::fbm(px * 3.1 + o, py * 3.1);
        // A true opening sinks by more than its own depth and darkens to 15 percent of its colour
        // from q 0.7 on. Other shapes with this texture become shallow hollows that lose at most
        // 18 percent.
        if (shape == S::Hole) {
            h = -1.1f * A * d;
            a = tint(1 - 0.85f * smooth(0.05f, 0.7f, q));
            gloss = 0.05f;
        } else {
            h = -0.35f * A * d + (pit - 0.5f) * float(1.2 * s) * detail;
            a = tint((0.9f + 0.12f * pit * detail) * (1 - 0.18f * q));
            gloss = model ? 0.5f : 0.1f;
        }
        break;
    }
    case T::Muscle: {
        const float fib = Raster::fbm(u * 0.09 + o, v * 1.3);
        const float fasc = Raster::fbm2(u * 0.04 + o, v * 0.45);
        // Spindle-shaped muscles turn to tendon over roughly the last fifth of each half. The 0.7
        // keeps some muscle colour at the tips, and the tendon also flattens the belly by up to 31
        // percent.
        const float tendon = shape == S::Fusiform ? 0.7f * smooth(0.8f, 1.02f, along) : 0.0f;
        h = 0.65f * A * d * (1 - 0.45f * tendon) +
            ((fib - 0.5f) * 2.2f + (fasc - 0.5f) * 4.0f) * float(s) * detail;
        // Pulls the shading factor towards 1 on models, a form several cases below share: a factor
        // of 0.8 becomes 1 + (0.8 - 1) * 0.2 = 0.96 there and stays 0.8 otherwise.
        a = tint(1 + ((0.74f + 0.34f * fib) * (0.9f + 0.18f * fasc) - 1) * detail);
        const Rgb sheath = rgbOf(model ? QColor(0xf4, 0xf0, 0xe6) : QColor(0xd8, 0xcf, 0xb8));
        const float k = 0.9f + 0.15f * fib;
        a = {mixf(a.r, sheath.r * k, tendon), mixf(a.g, sheath.g * k, tendon),
             mixf(a.b, sheath.b * k, tendon)};
        gloss = (model ? 0.6f : 0.42f) + 0.3f * tendon;
        break;
    }
    case T::Fibrous: {
        const float fib = Raster::fbm(u * 0.07 + o, v * 2.2);
        // Sheets are flat with a short rise at the edge, and their thickness is capped: with A 50
        // and scale 1 the height is 8, not 15, from q 0.3 inwards.
        h = (shape == S::Plate ? std::min(0.3f * A, float(8 * s)) * smooth(0.0f, 0.3f, q)
                               : 0.6f * A * d) +
            (fib - 0.5f) * float(1.3 * s) * detail;
        a = tint(1 + (0.86f + 0.22f * fib - 1) * detail);
        gloss = 0.62f;
        break;
    }
    case T::Nerve: {
        const float fib = Raster::fbm(u * 0.05 + o, v * 1.6);
        h = 0.85f * A * d + (fib - 0.5f) * float(1.6 * s) * detail;
        a = tint(1 + (0.82f + 0.26f * fib - 1) * detail);
        gloss = model ? 0.7f : 0.35f;
        break;
    }
    case T::Vessel: {
        const float n = Raster::fbm2(u * 0.05 + o, v * 0.3);
        h = 0.9f * A * d;
        // Darkens to 72 percent at the edge, where d is 0, which helps a thin tube look round.
        a = tint((0.9f + 0.15f * n * detail) * (0.72f + 0.28f * d));
        gloss = 0.75f;
        break;
    }
    case T::Organ: {
        const float mott = Raster::fbm2(px * 0.3 + o, py * 0.3);
        const float fine = Raster::fbm(px * 1.5 + o, py * 1.5);
        h = 0.6f * A * d + (mott - 0.5f) * float(5 * s) * detail;
        a = tint(1 + ((0.82f + 0.3f * mott) * (0.95f + 0.1f * fine) - 1) * detail);
        gloss = 0.58f;
        break;
    }
    case T::Brain: {
        // Gyri: rounded ridges a finger wide between the sulci, which are the lines where the
        // noise crosses its middle.
        const float warp = Raster::fbm2(px * 0.02 / s + o, py * 0.02 / s) * 30.0f;
        const float n = Raster::fbm((px + warp) * 0.05 / s + o, (py - warp) * 0.05 / s);
        const float ridge = std::abs(2 * n - 1);
        const float gyrus = smooth(0.0f, 0.45f, ridge);
        const float sulcus = 1 - smooth(0.0f, 0.12f, ridge);
        h = 0.45f * A * d + (std::sqrt(gyrus) * 6.0f - sulcus * 3.0f) * float(s) * detail;
        a = tint(1 + ((0.9f + 0.1f * n) * (1 - 0.3f * sulcus) - 1) * detail);
        gloss = model ? 0.6f : 0.4f;
        break;
    }
    case T::Gland:
    case T::Fat: {
        const bool fat = placed.kind->texture == T::Fat;
        // Cell size in pixels, smaller for fat than for glands. The cell pattern's own seed comes
        // from o, which must not be negative, because converting a negative double to an unsigned
        // integer is undefined.
        const double size = (fat ? 6 : 9) * s;
        const Raster::Cell cell =
            Raster::cellular(px / size + o, py / size, std::uint64_t(o * 977));
        const float lob = smooth(0.0f, 0.35f, float(cell.f2 - cell.f1));
        h = 0.55f * A * d + float((fat ? 3.5 : 3.0) * s) * std::sqrt(lob) * detail;
        a = tint(1 + ((0.86f + 0.2f * float(cell.id)) * (0.7f + 0.3f * lob) - 1) * detail);
        gloss = fat ? 0.6f : 0.38f;
        break;
    }
    case T::Cartilage: {
        const float n = Raster::fbm(px * 0.6 + o, py * 0.6);
        h = 0.55f * A * d;
        a = tint(0.93f + 0.1f * n * detail);
        gloss = 0.65f;
        break;
    }
    case T::Skin: {
        const float wrinkle = Raster::fbm(u * 0.18 + o, v * 2.6);
        const float pore = Raster::fbm2(px * 3.5 + o, py * 3.5);
        h = 0.4f * A * d + (wrinkle - 0.5f) * float(1.8 * s) * detail;
        a = tint(1 + ((0.85f + 0.2f * wrinkle) * (pore < 0.28f ? 0.85f : 1.0f) - 1) * detail);
        gloss = 0.25f;
        break;
    }
    default:
        break;
    }
    // The 0 is base, which structure() ignores: the specimen's base stays in the grid.
    return {a.r, a.g, a.b, h, 0, gloss};
}

// Works in two passes: the first computes the material and compares its mean colour with what lies
// below, the second blends it in. The tone depends on the whole shape, so nothing may be written
// before the first pass ends.
void SurfacePainter::structure(const PlacedStructure& placed, const QColor& color, int index,
                               Rng& rng)
{
    const QPainterPath path = placed.shape.outline.path();
    const QRect rect = path.boundingRect()
                           .toAlignedRect()
                           .adjusted(-2, -2, 2, 2)
                           .intersected(QRect(0, 0, m_w, m_h));
    // Returns before drawing from rng, so a structure outside the picture uses up no random
    // numbers.
    if (rect.isEmpty())
        return;
    const Raster::Plane cover = Raster::coverage(path, rect);
    Raster::Plane depth = Raster::insideDistance(cover);
    // Starting at 1 keeps very thin shapes from leading to a division by zero in material(). The
    // blur radius follows the depth: a deepest point of 20 gives 4, one of 100 is held to 12.
    float deepest = 1;
    for (const float d : depth.v)
        deepest = std::max(deepest, d);
    // Soften the creases that distances have along the middle of a shape.
    Raster::blur(depth, std::clamp(int(deepest * 0.22f + 0.5f), 1, 12));
    // Measured again because the blur lowers the peak; with the old value q would no longer reach
    // 1 in the middle.
    deepest = 1;
    for (const float d : depth.v)
        deepest = std::max(deepest, d);
    QColor base = color;
    const bool bony = placed.kind->texture == Kind::Texture::Bone;
    // A colour set on the structure itself wins over the palette. The nine colours repeat, so
    // index 9 gets the first again; index must not be negative, or the remainder would point
    // before the array.
    if (m_style == Kind::Style::Model && bony && placed.structure->color.isEmpty())
        base = modelBones[index % int(std::size(modelBones))];
    base = Draw::shade(base, rng.range(0.93, 1.07));
    const StructureShape& sh = placed.shape;
    // A zero axis falls back to the horizontal instead of dividing by zero.
    const double len = std::sqrt(sh.axis.x() * sh.axis.x() + sh.axis.y() * sh.axis.y());
    const Frame f{sh.centre.x(),
                  sh.centre.y(),
                  len > 0 ? sh.axis.x() / len : 1.0,
                  len > 0 ? sh.axis.y() / len : 0.0,
                  std::max(sh.length / 2, 1.0),
                  double(deepest),
                  rng.range(0, 256)};
    // The structure must stand out from what lies under it: when its colour comes out close
    // to the tissue it replaces, it is made a little lighter or darker.
    double own[3] = {0, 0, 0}, under[3] = {0, 0, 0}, weight = 0;
    std::vector<Surface> made(size_t(rect.width()) * size_t(rect.height()));
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x) {
            const float c = cover.at(x, y);
            if (c <= 0)
                continue;
            const int px = rect.x() + x, py = rect.y() + y;
            const Surface m = material(placed, base, f, px, py, depth.at(x, y));
            made[size_t(y) * size_t(rect.width()) + size_t(x)] = m;
            const Surface& old = at(px, py);
            own[0] += m.r * c;
            own[1] += m.g * c;
            own[2] += m.b * c;
            under[0] += old.r * c;
            under[1] += old.g * c;
            under[2] += old.b * c;
            weight += c;
        }
    }
    float tone = 1;
    if (weight > 0) {
        double diff = 0, lum = 0;
        for (int k = 0; k < 3; ++k) {
            // The largest gap between the mean colours in one channel, weighted by coverage. Means
            // of 0.60, 0.50, 0.40 over 0.55, 0.48, 0.38 give 0.05, which is under 0.14; the
            // brightness of 0.5 then picks 1.22, and red becomes 0.73. Bright structures are
            // darkened instead, as lightening them would soon hit the limit of 1.
            diff = std::max(diff, std::abs(own[k] - under[k]) / weight);
            lum += own[k] / weight / 3;
        }
        if (diff < 0.14)
            tone = lum < 0.72 ? 1.22f : 0.8f;
    }
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x) {
            const float c = cover.at(x, y);
            if (c <= 0)
                continue;
            const int px = rect.x() + x, py = rect.y() + y;
            Surface m = made[size_t(y) * size_t(rect.width()) + size_t(x)];
            m.r = std::min(1.0f, m.r * tone);
            m.g = std::min(1.0f, m.g * tone);
            m.b = std::min(1.0f, m.b * tone);
            Surface& out = at(px, py);
            out.r = mixf(out.r, m.r, c);
            out.g = mixf(out.g, m.g, c);
            out.b = mixf(out.b, m.b, c);
            out.gloss = mixf(out.gloss, m.gloss, c);
            // Starts from base, not from the current height, so structures do not pile up and the
            // ground's relief does not show through. With old height 34, base 30, own height 10
            // and half coverage the result is 37.
            out.h = mixf(out.h, out.base + m.h, c);
        }
    }
}

// Meant to run once before the structures, with under true, and once after them. It lowers h but
// leaves base alone, so a structure placed later over a hollow still stands at its normal height.
void SurfacePainter::marks(const PictureLayout& layout, bool under)
{
    using Tone = SpecimenPlan::Mark::Tone;
    const bool any = std::any_of(layout.marks.cbegin(), layout.marks.cend(),
                                 [&](const auto& m) { return (m.tone == Tone::Hollow) == under; });
    if (!any)
        return;
    const QRect all(0, 0, m_w, m_h);
    QPainterPath grooves;
    QPainterPath shoulders;
    QPainterPath cavities;
    // With the default odd-even rule, places where two strokes overlap would count as outside and
    // leave gaps.
    grooves.setFillRule(Qt::WindingFill);
    shoulders.setFillRule(Qt::WindingFill);
    cavities.setFillRule(Qt::WindingFill);
    for (const PlacedMark& mark : layout.marks) {
        if ((mark.tone == Tone::Hollow) != under)
            continue;
        QPainterPathStroker stroker;
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        stroker.setWidth(mark.width);
        // Every tone but Groove is filled as an opening, with the stroke added to widen it by half
        // the mark's width.
        if (mark.tone != Tone::Groove) {
            cavities.addPath(mark.path);
            cavities.addPath(stroker.createStroke(mark.path));
            continue;
        }
        grooves.addPath(stroker.createStroke(mark.path));
        stroker.setWidth(mark.width * 2.6);
        shoulders.addPath(stroker.createStroke(mark.path));
    }
    const Raster::Plane groove = Raster::coverage(grooves, all);
    const Raster::Plane shoulder = Raster::coverage(shoulders, all);
    const Raster::Plane cavity = Raster::coverage(cavities, all);
    const float s = float(m_scale);
    const Rgb dark =
        m_style == Kind::Style::Cadaver ? Rgb{0.07f, 0.045f, 0.035f} : Rgb{0.26f, 0.12f, 0.1f};
    for (int y = 0; y < m_h; ++y) {
        for (int x = 0; x < m_w; ++x) {
            // The three planes and m_specimen span the whole picture, so one index fits them and
            // the grid.
            const size_t i = size_t(y) * size_t(m_w) + size_t(x);
            if (m_specimen.v[i] <= 0)
                continue;
            const float g = groove.v[i], sh = shoulder.v[i], c = cavity.v[i];
            if (g <= 0 && sh <= 0 && c <= 0)
                continue;
            Surface& out = m_s[i];
            // A shoulder also covers the groove it belongs to, so both factors apply at the
            // centre: 0.58 * 0.9 leaves about 52 percent of the colour, and the height drops by
            // 2.5 + 1.5 = 4 times the scale.
            const float k = (1 - 0.42f * g) * (1 - 0.1f * sh);
            out.r = mixf(out.r * k, dark.r, c * 0.9f);
            out.g = mixf(out.g * k, dark.g, c * 0.9f);
            out.b = mixf(out.b * k, dark.b, c * 0.9f);
            out.h -= (2.5f * g + 1.5f * sh + 7 * c) * s;
            out.gloss *= 1 - 0.6f * std::max(g, c);
        }
    }
}

QImage SurfacePainter::render() const
{
    const QRect all(0, 0, m_w, m_h);
    const double s = m_scale;
    Raster::Plane heights(all);
    // Weighting by coverage brings the height down to 0 at the specimen's edge, and drops whatever
    // a structure painted beyond it.
    for (size_t i = 0; i < m_s.size(); ++i)
        heights.v[i] = m_s[i].h * m_specimen.v[i];
    Raster::Plane wide = heights;
    Raster::blur(wide, std::max(2, int(12 * s + 0.5)));
    Raster::Plane shadow = m_specimen;
    if (!m_dark)
        Raster::blur(shadow, std::max(2, int(11 * s + 0.5)));

    // Direction to the light, scaled to length 1. Rows count downwards, so negative x and y mean
    // upper left. The h vector lies halfway between the light and a viewer straight above, for the
    // highlights.
    const double ll = 1 / std::sqrt(0.42 * 0.42 + 0.55 * 0.55 + 0.72 * 0.72);
    const double lx = -0.42 * ll, ly = -0.55 * ll, lz = 0.72 * ll;
    const double hl = 1 / std::sqrt(lx * lx + ly * ly + (lz + 1) * (lz + 1));
    const double hx = lx * hl, hy = ly * hl, hz = (lz + 1) * hl;
    const double reach = 14 * s;
    const double lxy = std::sqrt(lx * lx + ly * ly);
    const double sx = lx / lxy * reach, sy = ly / lxy * reach;
    const bool model = m_style == Kind::Style::Model;
    const Rgb light =
        m_style == Kind::Style::Cadaver ? Rgb{1.0f, 0.96f, 0.9f} : Rgb{1.0f, 0.99f, 0.97f};
    const double cx = m_w / 2.0, cy = m_h / 2.0;
    // Makes d2 equal 1 in the corners of a square picture.
    const double rr = 1.0 / (m_w * m_w * 0.5);

    QImage img(m_w, m_h, QImage::Format_RGB32);
    for (int y = 0; y < m_h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < m_w; ++x) {
            const double d2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) * rr;
            Rgb bg;
            if (m_dark) {
                const float g = float(std::max(0.0, 0.06 - 0.06 * d2 * 1.4));
                bg = {g, g, g};
            } else {
                const float g = float(1.0 - 0.05 * d2);
                // Reading up and to the left of the pixel makes the shadow fall to the lower
                // right, away from the light. Near the top and left borders the position lies
                // outside the plane.
                const float shade = 1 - 0.3f * shadow.get(int(x - 9 * s), int(y - 12 * s));
                bg = {g * shade, g * shade, g * shade * 1.005f};
            }
            const float c = m_specimen.at(x, y);
            Rgb out = bg;
            if (c > 0) {
                const Surface& p = at(x, y);
                // Neighbours are clamped at the border, so the divisor is 2 inside and 1 there.
                // The picture must be at least two pixels wide and high, or it would be 0.
                const int x0 = std::max(0, x - 1), x1 = std::min(m_w - 1, x + 1);
                const int y0 = std::max(0, y - 1), y1 = std::min(m_h - 1, y + 1);
                const double gx = (heights.at(x1, y) - heights.at(x0, y)) / double(x1 - x0);
                const double gy = (heights.at(x, y1) - heights.at(x, y0)) / double(y1 - y0);
                const double nl = 1 / std::sqrt(gx * gx + gy * gy + 1);
                const double nx = -gx * nl, ny = -gy * nl, nz = nl;
                const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
                const float h = heights.at(x, y);
                // Lower than the blurred surroundings means a crevice, higher a ridge, so one of
                // the two is 0. At scale 1, lying 10 below takes 0.45 off the ambient light, and
                // the floor of 0.3 keeps deep places from going black.
                const float crevice = std::max(0.0f, wide.at(x, y) - h);
                const float ridge = std::max(0.0f, h - wide.at(x, y));
                const float ao =
                    std::clamp(1.0f - crevice * float(0.045 / s) + std::min(0.08f, ridge * 0.01f),
                               0.3f, 1.08f);
                // Looks at the smoothed height 14 scaled pixels towards the light. Differences up
                // to 2 cast nothing; at scale 1 one of 9 gives 7 / 14 * 0.55, about 0.28, and from
                // 16 on the full 0.55 holds.
                const float above = wide.sample(x + 0.5 + sx, y + 0.5 + sy);
                const float shade = clamp01((above - h - float(2 * s)) / float(14 * s)) * 0.55f;
                const double specular =
                    DetMath::powInt(std::max(0.0, nx * hx + ny * hy + nz * hz), model ? 40 : 28);
                // Ambient plus direct light: flat, open ground gets 0.26 + 0.84 * 0.72, about
                // 0.87.
                const float lit = float(0.26 * ao + 0.84 * diffuse * (1 - shade) * std::sqrt(ao));
                const float sp = float(specular) * p.gloss * (1 - shade) * (model ? 0.75f : 0.55f);
                out = {mixf(bg.r, p.r * lit * light.r + sp * light.r, c),
                       mixf(bg.g, p.g * lit * light.g + sp * light.g, c),
                       mixf(bg.b, p.b * lit * light.b + sp * light.b, c)};
            }
            // Light and highlight can add up to more than 1. qRgb keeps the low eight bits, so
            // without the clamp a value of 256 would turn into 0.
            const auto ch = [](float v) { return std::clamp(int(v * 255.0f + 0.5f), 0, 255); };
            line[x] = qRgb(ch(out.r), ch(out.g), ch(out.b));
        }
    }
    return img;
}
