#pragma once

#include "artwork/Artwork.h"

#include <QGraphicsObject>
#include <memory>

// One top-level item of an artwork drawn as its author drew it (vector parts through the SVG
// renderer, pictures smoothed), in artwork coordinates: the photograph, a decoration, a layer,
// the orientation inset. Draws nothing outside the item.
class ArtworkPartItem : public QGraphicsObject
{
public:
    enum
    {
        Type = UserType + 0x411
    };
    // Drawings of at least this share of the part that turn its cache on.
    static constexpr qreal WHOLE = 0.9;
    static constexpr int WHOLE_PAINTS_BEFORE_CACHE = 2;

    ArtworkPartItem(std::shared_ptr<const Artwork> artwork, qsizetype itemIndex,
                    QGraphicsItem* parent = nullptr);

    const Artwork::Item& item() const;
    qsizetype itemIndex() const { return m_index; }

    // A part drawn again and again as a whole, as in a fade, is kept as device pixels from then
    // on. Until then each frame draws it straight to the screen: the first frame, the one a
    // student waits for, and the small repaints of a hover fill no cache first.
    void cacheWhenDrawnWhole();

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    std::shared_ptr<const Artwork> m_artwork;
    qsizetype m_index;
    bool m_cacheLater = false;
    int m_wholePaints = 0;
};
