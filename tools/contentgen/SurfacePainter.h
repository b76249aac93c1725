#pragma once

#include "Kind.h"
#include "PictureLayout.h"
#include "Raster.h"

#include <QColor>
#include <QImage>

class Rng;

// Paints photographs of dissected specimens, models and bones as a lit surface: the specimen
// and every structure add height, colour and gloss pixel by pixel (each structure exactly
// inside its outline, which is also its hotspot), then the surface is lit from the upper left
// with soft shadows, crevice darkening and wet highlights.
class SurfacePainter
{
public:
    enum class Ground
    {
        Soft,  // fascia, fat and small vessels between the structures
        Bone,  // a bony specimen: the structures are parts of it
        Brain, // gyri and sulci between the structures, which are parts of the brain
        Skin,  // the skin of a whole animal: soft, with its veins but without fat
    };

    SurfacePainter(int width, int height, Kind::Style style, bool dark, double scale);

    void specimen(const PictureLayout& layout, const QColor& color, Ground ground, Rng& rng);
    // index: the structure's place in its image, for the colours of painted models.
    void structure(const PlacedStructure& placed, const QColor& color, int index, Rng& rng);
    // The specimen's drawn lines and openings: the hollows that structures lie in (under), or
    // the lines and openings over its structures.
    void marks(const PictureLayout& layout, bool under);
    QImage render() const;

private:
    struct Surface
    {
        float r, g, b; // albedo, 0..1
        float h;       // height in pixels
        float base;    // the specimen's smooth height, under its surface detail
        float gloss;
    };
    struct Frame
    {
        double cx, cy, ax, ay, halfLength, maxDepth;
        double seed;
    };

    Surface material(const PlacedStructure& placed, const QColor& base, const Frame& f, int x,
                     int y, float depth) const;
    Surface& at(int x, int y) { return m_s[size_t(y) * size_t(m_w) + size_t(x)]; }
    const Surface& at(int x, int y) const { return m_s[size_t(y) * size_t(m_w) + size_t(x)]; }

    int m_w;
    int m_h;
    Kind::Style m_style;
    bool m_dark;
    double m_scale;
    std::vector<Surface> m_s;
    Raster::Plane m_specimen; // coverage of the specimen, for its shadow
};
