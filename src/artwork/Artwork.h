#pragma once

#include "artwork/ArtworkPicture.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <functional>
#include <memory>
#include <optional>

class QColor;
class QPainter;
class QSvgRenderer;

// A loaded artwork file: its top-level items in document order, the hotspot items with the
// geometry the image view needs, and the decoded pictures. Every position is in artwork
// coordinates: the artwork's top-left corner is (0, 0) and one unit is one pixel at natural size.
// The model does not change once loaded; painting it belongs to the thread that received it.
class Artwork
{
public:
    // A direct child of the document's root.
    struct Item
    {
        QString name; // its id
        QString tag;  // its element name: "g", "image", "path", ...
        QRectF bounds;
    };

    // Where a hotspot's label goes: its top-left corner, and the width its text may take.
    struct LabelAnchor
    {
        QPointF position;
        qreal width = 0;
        bool multiline = false;
    };

    // A hotspot shape rendered in its own colours; every pixel with some alpha belongs to the
    // painted area.
    struct Coverage
    {
        QImage image; // ARGB32 premultiplied
        QPoint pixelOrigin;
        qreal scale = 1; // pixels per artwork unit

        bool contains(const QPointF& point) const;
        // Whether any painted pixel lies in rect (artwork units).
        bool intersects(const QRectF& rect) const;
    };

    // The painted area of a hotspot. Its coverage is rendered on first use, on the thread that
    // received the artwork, so that a load does not pay for shapes the pointer never reaches.
    struct Shape
    {
        QRectF bounds;
        qreal scale = 1; // coverage pixels per artwork unit

        const Coverage& coverage() const;
        bool contains(const QPointF& point) const { return coverage().contains(point); }
        bool intersects(const QRectF& rect) const { return coverage().intersects(rect); }

    private:
        friend class ArtworkBuilder;

        const Artwork* m_artwork = nullptr;
        qsizetype m_hotspotIndex = -1;
    };

    // The item hs_<id> and the parts of it that the view uses; a part the item lacks is absent.
    struct Hotspot
    {
        QString id;
        QString itemName;
        std::optional<Shape> shape;
        std::optional<LabelAnchor> label;
        std::optional<QPointF> snapPoint;
        std::optional<QPointF> snapPoint01;
        std::optional<QPointF> snapPoint02;
    };

    static constexpr QStringView HOTSPOT_PREFIX = u"hs_";
    static constexpr QStringView THUMBNAIL = u"thumbnail";

    ~Artwork();

    QSizeF naturalSize() const { return m_naturalSize; }

    const QList<Item>& items() const;
    const Item& item(qsizetype index) const;
    qsizetype itemCount() const { return m_items.size(); }
    const QString& itemName(qsizetype index) const { return m_items.at(index).name; }
    // Index of the first top-level item of that name, or -1.
    qsizetype indexOf(const QString& name) const;

    const QList<Hotspot>& hotspots() const { return m_hotspots; }
    const Hotspot* hotspot(const QString& id) const;

    std::optional<QPointF> thumbnailPosition() const;

    // The picture of the first top-level image that could be read, as decoded (perhaps
    // reduced); null when there is none.
    QImage photograph() const;

    // The reduced pictures that top-level item `index` draws below their own resolution when one
    // artwork unit takes unitScale device pixels across and down.
    QList<qsizetype> coarsePictures(qsizetype index, QSizeF unitScale) const;
    // The encoded bytes of a reduced picture; empty once it is at full size.
    QByteArray pictureSource(qsizetype picture) const;
    // Puts the full decode of a reduced picture in its place; false, and nothing changes, when
    // the picture is not reduced or the image is not of its own size. Items that draw it must
    // repaint.
    bool sharpen(qsizetype picture, const QImage& full) const;

    // Draws top-level item `index` as the author drew it, in artwork coordinates; pictures are
    // drawn smoothed.
    void paintItem(QPainter* painter, qsizetype index) const;
    // Top-level item `index` drawn as paintItem() draws it, as a value any thread may paint,
    // when the item is made of pictures alone and every one of them is decoded; else nothing.
    std::function<void(QPainter&)> pictureDrawing(qsizetype index) const;
    // The hotspot's shape rendered again at `scale` pixels per unit (less for very large
    // renderings); an empty coverage when the hotspot has no shape.
    Coverage renderShape(qsizetype hotspotIndex, qreal scale) const;

    // Every pixel of image takes color, keeping its own transparency.
    static QImage tinted(const QImage& image, const QColor& color);

private:
    friend class ArtworkBuilder;

    // One piece of an item drawn on its own: an element given to the renderer, or a picture.
    struct Step
    {
        QString renderId;
        QRectF ownBounds;     // the element's bounds in its parent's coordinates
        QTransform transform; // parent coordinates to artwork coordinates
        qsizetype image = -1;
    };

    // An <image> element; drawn by the artwork, never by the renderer.
    struct Image
    {
        QTransform transform; // its own coordinates to artwork coordinates
        QRectF rect;          // x, y, width, height; an empty size takes the picture's
        QString aspect;       // preserveAspectRatio
        qreal opacity = 1;
        qsizetype picture = -1;
    };

    Artwork();

    void measure(qsizetype itemIndex) const;
    const Coverage& baseCoverage(qsizetype hotspotIndex) const;
    Coverage renderCoverage(qsizetype hotspotIndex, qreal scale) const;
    void paintStep(QPainter* painter, const Step& step) const;
    void paintImage(QPainter* painter, const Image& image) const;
    static void drawPicture(QPainter* painter, const Image& image, const QImage& picture,
                            const QRectF& target);
    QRectF imageTarget(const Image& image) const;

    // The builder's own, kept so that the document is parsed once.
    std::unique_ptr<QSvgRenderer> m_renderer;
    QSizeF m_naturalSize;
    // Hotspot items are measured on first use: the view never draws them as they stand, and
    // measuring their label text is costly.
    mutable QList<Item> m_items;
    mutable QList<QList<Step>> m_itemSteps;
    mutable QList<bool> m_unmeasured;
    QList<Hotspot> m_hotspots;
    QList<Step> m_shapeSteps;
    mutable QList<std::optional<Coverage>> m_coverage; // by hotspot, once rendered
    QList<Image> m_images;
    // Sharpened in place on the thread that paints; the sizes stay.
    mutable QList<ArtworkPicture::Decoded> m_pictures;
};
