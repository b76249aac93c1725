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

    ArtworkPartItem(std::shared_ptr<const Artwork> artwork, qsizetype itemIndex,
                    QGraphicsItem* parent = nullptr);

    const Artwork::Item& item() const;
    qsizetype itemIndex() const { return m_index; }

    // Kept as device pixels from the frame after its first on: the first frame, the one a
    // student waits for, draws the item straight to the screen rather than into a fresh cache.
    void cacheAfterFirstFrame() { m_cacheLater = true; }

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    std::shared_ptr<const Artwork> m_artwork;
    qsizetype m_index;
    bool m_cacheLater = false;
};
