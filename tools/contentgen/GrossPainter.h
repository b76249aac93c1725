/*
 * Combines a borrowed painter with a style and a scale that stay fixed for the object's life.
 * Nothing else is kept between calls, so colours, shapes and random numbers come in as arguments.
 * Texture methods such as fibres and mottle count on the clip set by the two public methods.
 */
#pragma once

#include "Kind.h"
#include "PictureLayout.h"

#include <QColor>

class QPainter;
class Rng;

// Paints photographs of dissected specimens, models and bones: the specimen, then every
// structure as a shaded, textured region filling exactly its outline.
class GrossPainter
{
public:
    GrossPainter(QPainter& painter, Kind::Style style, double scale)
        : m_p(painter)
        , m_style(style)
        , m_scale(scale)
    {}

    void specimen(const PictureLayout& layout, const QColor& color, Rng& rng);
    void structure(const PlacedStructure& placed, const QColor& color, Rng& rng);

private:
    void shadedFill(const QPainterPath& path, const QColor& color, double gloss);
    void speckle(const QRectF& box, const QColor& color, double density, Rng& rng);
    void fibres(const StructureShape& s, const QColor& color, double spacing, Rng& rng);
    void mottle(const QRectF& box, const QColor& color, Rng& rng);
    void lobules(const QRectF& box, const QColor& color, double size, Rng& rng);
    void sulci(const QRectF& box, const QColor& color, Rng& rng);
    void hole(const QPainterPath& path, const QColor& color);
    void tendonEnds(const StructureShape& s, const QColor& color);
    void sheen(const StructureShape& s, const QColor& color);

    // Held by reference, so the painter must outlive this object.
    QPainter& m_p;
    Kind::Style m_style;
    // Must be above zero: speckle and sulci divide by its square.
    double m_scale;
};
