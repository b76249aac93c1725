#pragma once

#include "artwork/Artwork.h"

#include <QColor>
#include <QGraphicsItem>
#include <memory>

// A hotspot's shape as the view draws it: every pixel in one colour, each keeping its own
// transparency, in artwork coordinates. Its hit area is its painted area (pixels with some
// alpha), tested against the coverage the artwork renders once, so hover stays cheap. When the view
// zooms in past that coverage, the shape is rendered again from the vector artwork.
class ArtworkShapeItem : public QGraphicsItem
{
public:
    enum
    {
        Type = UserType + 0x410
    };

    ArtworkShapeItem(std::shared_ptr<const Artwork> artwork, qsizetype hotspotIndex,
                     QGraphicsItem* parent = nullptr);

    const Artwork::Hotspot& hotspot() const;

    // An invalid colour draws the shape in its own colours.
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    bool contains(const QPointF& point) const override;
    bool collidesWithPath(const QPainterPath& path,
                          Qt::ItemSelectionMode mode = Qt::IntersectsItemShape) const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    const Artwork::Coverage& renderingFor(qreal scale);

    std::shared_ptr<const Artwork> m_artwork;
    qsizetype m_index;
    QColor m_color;
    Artwork::Coverage m_rendering; // tinted
    qreal m_renderedFor = 0;
    mutable std::optional<QPainterPath> m_shape;
};
