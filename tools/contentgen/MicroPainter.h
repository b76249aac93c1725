#pragma once

#include "Kind.h"
#include "PictureLayout.h"

#include <QColor>
#include <QPainterPath>

class QPainter;
class Rng;

// Paints stained sections as seen through the microscope (haematoxylin purple nuclei, eosin
// pink cytoplasm and fibres), at the cell size of the stated magnification.
class MicroPainter
{
public:
    MicroPainter(QPainter& painter, double unit)
        : m_p(painter)
        , m_u(unit)
    {}

    void field(const PictureLayout& layout, Kind::Texture ground, Rng& rng);
    void structure(const PlacedStructure& placed, Rng& rng);

private:
    void texture(Kind::Texture t, const QPainterPath& clip, const StructureShape& s,
                 const QColor& base, Rng& rng);
    void nucleus(QPainterPath& dark, QPointF c, double rx, double ry, double angle);
    void cells(const QRectF& box, const QColor& base, double width, double height, double basal,
               bool stratified, Rng& rng);
    void fibres(const QRectF& box, const QColor& base, double spacing, double waviness,
                double angle, double nuclei, bool striated, Rng& rng);
    void scatterNuclei(const QRectF& box, double density, double size, double elongation, Rng& rng);
    void adipose(const QRectF& box, Rng& rng);
    void cartilage(const QRectF& box, const QColor& base, Rng& rng);
    void osteons(const QRectF& box, const QColor& base, Rng& rng);
    void blood(const QRectF& box, double density, Rng& rng);
    void leukocyte(QPointF c, double r, Rng& rng);
    void neuron(const StructureShape& s, const QColor& base, Rng& rng);
    void acini(const QRectF& box, const QColor& base, Rng& rng);
    void vesselSection(const StructureShape& s, const QColor& base, Rng& rng);
    void cilia(const QRectF& box, const QColor& base, Rng& rng);
    void flatFill(const QPainterPath& path, const QColor& c);

    QPainter& m_p;
    double m_u;
    QColor m_hema{0x4a, 0x22, 0x78};
};
