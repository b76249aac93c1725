/*
 * Turns a finished layout into pixels along one of two paths. Micrographs go to MicroPainter,
 * which takes a ground field and then the structures; other pictures go to SurfacePainter, which
 * takes the specimen, marks, structures and marks again, and are then given fall-off and grain
 * here. Random streams are seeded from the specimen, the structure names and the image id, so a
 * repeated run starts from the same seeds.
 */
#include "PicturePainter.h"

#include "Draw.h"
#include "MicroPainter.h"
#include "Noise.h"
#include "Rng.h"
#include "SurfacePainter.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Most of the image's structures are parts of the brain.
bool brainy(const ImageSpec& image)
{
    qsizetype parts = 0;
    for (const Structure& s : image.structures)
        parts += Kind::find(s.kind)->texture == Kind::Texture::Brain;
    // A strict majority: 3 of 5 counts, 2 of 4 does not, nor does an image without structures.
    return parts * 2 > image.structures.size();
}

Kind::Texture groundTexture(const ImageSpec& image)
{
    // A ground that is unknown or no micrograph kind falls back to Loose, so the field has a
    // texture either way.
    const Kind* k = Kind::find(image.ground);
    return k && k->micrograph ? k->texture : Kind::Texture::Loose;
}

} // namespace

Kind::Style PicturePainter::styleOf(const QString& mod)
{
    if (mod == QLatin1String("A"))
        return Kind::Style::Cadaver;
    if (mod == QLatin1String("M"))
        return Kind::Style::Model;
    // Every other value lands here, including "P", which specimenColor tells apart by its own
    // check.
    return Kind::Style::Fresh;
}

QColor PicturePainter::specimenColor(const ImageSpec& image, Kind::Style style)
{
    // The first match wins: a named ground that is no micrograph kind, then bone, then brain, and
    // last a fixed colour for the style.
    const Kind* ground = Kind::find(image.ground);
    if (ground && !ground->micrograph)
        return Draw::shade(ground->color(style), 0.85);
    if (PictureLayout::bony(image))
        return Draw::shade(Kind::find(QStringLiteral("bone"))->color(style), 0.88);
    if (brainy(image))
        return Draw::shade(Kind::find(QStringLiteral("brain"))->color(style), 0.94);
    switch (style) {
    case Kind::Style::Cadaver:
        return {0x5e, 0x40, 0x30};
    case Kind::Style::Model:
        return {0xe0, 0xbd, 0x9c};
    case Kind::Style::Fresh:
        break;
    }
    return image.mod == QLatin1String("P") ? QColor(0xdb, 0xab, 0x9b) : QColor(0xbd, 0x90, 0x84);
}

QImage PicturePainter::paint(const ImageSpec& image, const PictureLayout& layout, Kind::Style style)
{
    const bool dark = image.darkBackground;
    const double scale = image.width / 1000.0;
    // Seeded by specimen rather than image id, so that pictures of one specimen start from the
    // same stream.
    Rng specimenRng(QStringLiteral("mass:") + image.specimen);
    if (layout.micrograph) {
        MicroPainter micro(image.width, image.height, 9 * layout.magnification * scale, scale);
        micro.field(layout, groundTexture(image), specimenRng);
        for (const PlacedStructure& s : layout.structures) {
            // With a stream for each structure, adding or reordering structures leaves the seeds
            // of the others unchanged.
            Rng own(QStringLiteral("structure:") + image.specimen + s.structure->name);
            micro.structure(s, own);
        }
        // Micrographs return here and so skip finish().
        return micro.render(image.id);
    }
    SurfacePainter surface(image.width, image.height, style, dark, scale);
    // The intact skin of a whole animal shows no fat.
    const bool skin =
        image.outline == QLatin1String("pig") || image.outline == QLatin1String("pig-ventral");
    // Bone is tested before brain, as in specimenColor, but a named ground does not count here: it
    // can set the colour while the surface is still Bone.
    const SurfacePainter::Ground ground = PictureLayout::bony(image) ? SurfacePainter::Ground::Bone
                                          : brainy(image)            ? SurfacePainter::Ground::Brain
                                          : skin                     ? SurfacePainter::Ground::Skin
                                                                     : SurfacePainter::Ground::Soft;
    surface.specimen(layout, specimenColor(image, style), ground, specimenRng);
    surface.marks(layout, true);
    for (int i = 0; i < layout.structures.size(); ++i) {
        const PlacedStructure& s = layout.structures.at(i);
        Rng own(QStringLiteral("structure:") + image.specimen + s.structure->name);
        // A colour given for the structure itself overrides its kind's, whatever the style.
        const QColor c =
            s.structure->color.isEmpty() ? s.kind->color(style) : QColor(s.structure->color);
        surface.structure(s, c, i, own);
    }
    surface.marks(layout, false);
    QImage picture = surface.render();
    finish(picture, dark, image.id);
    return picture;
}

// Light fall-off and film grain, strong on the specimen and faint on the backdrop.
void PicturePainter::finish(QImage& picture, bool dark, const QString& seed)
{
    const Noise grain(Rng::hash(QStringLiteral("grain:") + seed));
    const Noise blotch(Rng::hash(QStringLiteral("blotch:") + seed));
    const int w = picture.width();
    const int h = picture.height();
    // The slow blotches vary over tens of pixels: work them out on a coarse grid.
    constexpr int cell = 8;
    // The blend below reads the node to the right and the one beneath, hence the + 2: a width of
    // 1001 gives 127 nodes, and the last pixel uses 125 and 126.
    const int gw = w / cell + 2;
    const int gh = h / cell + 2;
    std::vector<double> coarse(size_t(gw) * gh);
    for (int gy = 0; gy < gh; ++gy) {
        for (int gx = 0; gx < gw; ++gx)
            coarse[size_t(gy) * gw + gx] =
                blotch.fractal(gx * cell / 70.0, gy * cell / 70.0, 3) - 0.5;
    }
    const double cx = w / 2.0;
    const double cy = h * 0.45;
    // Scales squared distance to reach 1 at 0.6 of the picture's diagonal, where the light has
    // dropped by 22%.
    const double rr = 1.0 / (w * w * 0.36 + h * h * 0.36);
    for (int y = 0; y < h; ++y) {
        // Needs an image with 32 bits per pixel, as each line is read and written as QRgb.
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const int gy = y / cell;
        const double fy = double(y % cell) / cell;
        for (int x = 0; x < w; ++x) {
            const QRgb px = line[x];
            const int r = qRed(px), g = qGreen(px), b = qBlue(px);
            const int lum = (r * 3 + g * 6 + b) / 10;
            // Contrast with a black or white backdrop stands in for a mask: on white, a luminance
            // of 245 gives 0.2, and 205 or less gives 1.
            const double onSpecimen = std::min(1.0, (dark ? lum : 255 - lum) / 50.0);
            const double d2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) * rr;
            const double light = 1.0 - 0.22 * d2 * onSpecimen;
            const int gx = x / cell;
            const double fx = double(x % cell) / cell;
            const double* row0 = &coarse[size_t(gy) * gw + gx];
            const double* row1 = row0 + gw;
            const double slow = (row0[0] + (row0[1] - row0[0]) * fx) * (1 - fy) +
                                (row1[0] + (row1[1] - row1[0]) * fx) * fy;
            // The grain factor runs from 3 on pure backdrop to 12 on the specimen, while the
            // blotches vanish on the backdrop.
            const double n =
                (grain.lattice(x, y) - 0.5) * (3 + 9 * onSpecimen) + slow * 22 * onSpecimen;
            // All channels get the same n, so noise shifts brightness rather than tint.
            const auto ch = [&](int v) { return std::clamp(int(v * light + n + 0.5), 0, 255); };
            line[x] = qRgb(ch(r), ch(g), ch(b));
        }
    }
}
