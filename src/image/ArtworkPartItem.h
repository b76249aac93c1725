#pragma once

#include "artwork/Artwork.h"

#include <QGraphicsItem>
#include <memory>

// One top-level item of an artwork drawn as its author drew it (vector parts through the SVG
// renderer, pictures smoothed), in artwork coordinates: the photograph, a decoration, a layer,
// the orientation inset. Draws nothing outside the item.
class ArtworkPartItem : public QGraphicsItem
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

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    std::shared_ptr<const Artwork> m_artwork;
    qsizetype m_index;
};
