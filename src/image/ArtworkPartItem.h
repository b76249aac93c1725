#pragma once

#include "artwork/Artwork.h"

#include <QGraphicsObject>
#include <memory>

class ImageBuffers;

namespace widgets {
class PreparedPicture;
}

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

    // Beyond this a part's first frame is not made ahead: a bound on the memory only.
    static constexpr qint64 MAX_PREPARED_PIXELS = 4096 * 4096;

    ArtworkPartItem(std::shared_ptr<const Artwork> artwork, qsizetype itemIndex,
                    QGraphicsItem* parent = nullptr);
    ~ArtworkPartItem() override;

    // The first frame of a part made of pictures alone, drawn by a worker for the device
    // transform that frame is expected to have; null for any other part.
    // Its memory comes from buffers when given.
    static std::shared_ptr<widgets::PreparedPicture> prepare(const Artwork& artwork,
                                                             qsizetype itemIndex,
                                                             const QTransform& device,
                                                             ImageBuffers* buffers = nullptr);
    // The next paint shows it when its transform is the one it was made for, or a whole pixel
    // move of it, and draws the part itself otherwise.
    void setPrepared(std::shared_ptr<widgets::PreparedPicture> prepared);
    // How many paints showed a prepared picture; for tests.
    int preparedUses() const { return m_preparedUses; }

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
    bool paintPrepared(QPainter* painter);

    std::shared_ptr<const Artwork> m_artwork;
    std::shared_ptr<widgets::PreparedPicture> m_prepared;
    int m_preparedUses = 0;
    qsizetype m_index;
    bool m_cacheLater = false;
    int m_wholePaints = 0;
};
