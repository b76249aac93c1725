#pragma once

#include "Kind.h"
#include "PictureLayout.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>

class QPainter;
class Rng;

// Paints sections stained with haematoxylin and eosin as seen through the microscope: pink
// cytoplasm, collagen and muscle, purple nuclei, pale spaces, at the cell size of the stated
// magnification. Each region gets its tissue's texture pixel by pixel, exactly inside its
// outline (which is its hotspot), then its cells and nuclei; last come the optics: a slight
// softness, uneven staining and the light of the field.
class MicroPainter
{
public:
    // unit: the size of a typical cell in pixels.
    MicroPainter(int width, int height, double unit, double scale);

    void field(const PictureLayout& layout, Kind::Texture ground, Rng& rng);
    void structure(const PlacedStructure& placed, Rng& rng);
    QImage render(const QString& seed) const;

private:
    struct Frame
    {
        double cx, cy, ax, ay;
        double seed;
        double warp;
    };

    // The tissue's own colour at a pixel, before cells and nuclei are drawn on it.
    QRgb texel(Kind::Texture t, const QColor& base, const Frame& f, int x, int y) const;
    // structure: a labelled region, kept distinct from what it lies on.
    void fill(Kind::Texture t, const QPainterPath& region, const QColor& base, const Frame& f,
              bool structure);
    // labelled: the region of a structure, not the section's ground.
    void details(Kind::Texture t, const QPainterPath& clip, const StructureShape& s,
                 const QColor& base, bool labelled, Rng& rng);

    void nucleus(QPainterPath& into, QPointF c, double rx, double ry, double angle) const;
    void drawNuclei(QPainter& p, const QPainterPath& nuclei, int alpha) const;
    void cells(QPainter& p, const QRectF& box, const QColor& base, double width, double height,
               double basal, bool stratified, Rng& rng) const;
    void fibreNuclei(QPainter& p, const QRectF& box, double spacing, QPointF along, double density,
                     double length, Rng& rng) const;
    void scatterNuclei(QPainter& p, const QRectF& box, double density, double size,
                       double elongation, Rng& rng) const;
    void cartilage(QPainter& p, const QRectF& box, const QColor& base, Rng& rng) const;
    void lacunae(QPainter& p, const QRectF& box, Rng& rng) const;
    // Red cells, none within clearRadius of clear.
    void blood(QPainter& p, const QRectF& box, double density, Rng& rng, QPointF clear = {},
               double clearRadius = 0) const;
    void leukocyte(QPainter& p, QPointF c, double r, const QString& name, const QColor& tint,
                   Rng& rng) const;
    void smearCells(QPainter& p, const StructureShape& s, const QColor& base, Rng& rng) const;
    void neuron(QPainter& p, const StructureShape& s, const QColor& base, Rng& rng) const;
    void acini(QPainter& p, const QRectF& box, const QColor& base, Rng& rng) const;
    void vesselSection(QPainter& p, const StructureShape& s, const QColor& base, Rng& rng) const;
    void adiposeNuclei(QPainter& p, const QRectF& box, const Frame& f, Rng& rng) const;

    int m_w;
    int m_h;
    double m_u;
    double m_scale;
    QImage m_img;
    QColor m_hema{0x4a, 0x22, 0x78};
    QPointF m_grain{1, 0}; // the section's grain, set by field()
    QString m_name;        // of the structure being painted
};
