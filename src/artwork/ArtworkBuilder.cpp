/*
 * Places a parsed artwork's images, items and hotspots in one coordinate system whose zero point
 * is the frame's top-left corner. build() has Geometry turn the renderer's boxes into that system
 * and fills lists matched by index: an item with its steps, a hotspot with its shape step.
 * attachPictures() has to follow, because the bounds of images, and the size of an artwork without
 * a frame, are settled only there.
 */
#include "ArtworkBuilder.h"

#include <QSvgRenderer>
#include <QXmlStreamReader>

namespace {

// Keeps a reference to the renderer, so it must not outlive it. An empty id counts as unknown, so
// callers may pass the id of a part the artwork lacks.
class Geometry
{
public:
    Geometry(QSvgRenderer& renderer, const QPointF& origin)
        : m_renderer(renderer)
        , m_shift(QTransform::fromTranslate(-origin.x(), -origin.y()))
    {}

    bool exists(const QString& id) const { return !id.isEmpty() && m_renderer.elementExists(id); }

    // The element's parent coordinates to artwork coordinates.
    QTransform parentTransform(const QString& id) const
    {
        // A QTransform product applies its left factor first, so the shift comes last. With a
        // frame starting at (10, 20), a point the parents put at (15, 25) lands at (5, 5).
        return m_renderer.transformForElement(id) * m_shift;
    }

    // Nothing for an element the renderer does not know or that draws nothing at all.
    std::optional<QRectF> bounds(const QString& id) const
    {
        if (!exists(id))
            return std::nullopt;
        const QRectF own = m_renderer.boundsOnElement(id);
        // True only when width and height are both zero: a level line of 100 by 0 still has
        // bounds.
        if (own.isNull())
            return std::nullopt;
        // boundsOnElement() leaves out the parents' transforms, so they are applied here. Under a
        // rotation the result is the upright box around the turned one.
        return parentTransform(id).mapRect(own);
    }

    std::optional<QPointF> centre(const QString& id) const
    {
        const auto b = bounds(id);
        return b ? std::optional<QPointF>(b->center()) : std::nullopt;
    }

private:
    QSvgRenderer& m_renderer;
    QTransform m_shift;
};

} // namespace

std::shared_ptr<Artwork> ArtworkBuilder::build(const ArtworkParser::Result& parsed, QThread* home)
{
    // Read from the text as it is, where bytes would be decoded once more.
    QXmlStreamReader copy(parsed.svg);
    auto owned = std::make_unique<QSvgRenderer>(&copy);
    if (!owned->isValid())
        return nullptr;
    // Its repaint timer would follow it to another thread, and nothing listens to it.
    owned->setFramesPerSecond(0);
    // The queries below still run on the worker, so home must not use the renderer before build()
    // has returned.
    owned->moveToThread(home);
    std::shared_ptr<Artwork> artwork(new Artwork);
    Artwork& a = *artwork;
    QSvgRenderer& renderer = *owned;
    a.m_renderer = std::move(owned);
    // Without a frame the origin is (0, 0) and the size stays empty until attachPictures() derives
    // it.
    const QRectF frame = parsed.frame.value_or(QRectF());
    a.m_naturalSize = frame.size();
    const Geometry geometry(renderer, frame.topLeft());

    for (const ArtworkParser::Image& image : parsed.images) {
        // An image without a known probe element gets the frame's shift alone.
        const QTransform transform = geometry.exists(image.probeId)
                                         ? geometry.parentTransform(image.probeId)
                                         : QTransform::fromTranslate(-frame.x(), -frame.y());
        a.m_images.append({transform, image.rect, image.aspect, image.opacity, image.picture});
    }

    for (const ArtworkParser::Item& item : parsed.items) {
        // Hotspot items keep their steps but get no element bounds here; m_unmeasured marks them.
        const bool later = item.name.startsWith(Artwork::HOTSPOT_PREFIX);
        QList<Artwork::Step> steps;
        QRectF bounds;
        for (const ArtworkParser::Step& s : item.steps) {
            Artwork::Step step;
            step.image = s.image;
            if (geometry.exists(s.renderId)) {
                step.renderId = s.renderId;
                step.transform = geometry.parentTransform(s.renderId);
                if (!later) {
                    step.ownBounds = renderer.boundsOnElement(s.renderId);
                    bounds |= step.transform.mapRect(step.ownBounds);
                }
            }
            // A step with neither an element nor an image would draw nothing, so it is left out.
            if (!step.renderId.isEmpty() || step.image >= 0)
                steps.append(step);
        }
        a.m_items.append({item.name, item.tag, bounds});
        a.m_itemSteps.append(steps);
        a.m_unmeasured.append(later);
    }

    const qreal longer = qMax(frame.width(), frame.height());
    // A longer side of 256 gives a scale of 4, one of 2000 gives 1, and a missing frame gives 1
    // without dividing by zero.
    const qreal scale = longer > 0 ? qMax(1.0, MIN_COVERAGE_EXTENT / longer) : 1.0;
    for (const ArtworkParser::Hotspot& h : parsed.hotspots) {
        Artwork::Hotspot hotspot;
        hotspot.id = h.id;
        hotspot.itemName = h.itemName;
        Artwork::Step step;
        const QRectF own =
            geometry.exists(h.shapeId) ? renderer.boundsOnElement(h.shapeId) : QRectF();
        const QTransform toArtwork =
            own.isNull() ? QTransform() : geometry.parentTransform(h.shapeId);
        const QRectF shapeBounds = toArtwork.mapRect(own);
        // Stricter than the null check in bounds(): a shape without area, such as a straight line,
        // is no hotspot shape.
        if (!own.isNull() && !shapeBounds.isEmpty()) {
            step.renderId = h.shapeId;
            step.ownBounds = own;
            step.transform = toArtwork;
            Artwork::Shape shape;
            shape.bounds = shapeBounds;
            shape.scale = scale;
            shape.m_artwork = artwork.get();
            // The hotspot is appended further down, so the present size is the index it will get.
            shape.m_hotspotIndex = a.m_hotspots.size();
            hotspot.shape = shape;
        }
        if (const auto label = geometry.bounds(h.labelId))
            hotspot.label = Artwork::LabelAnchor{label->topLeft(), label->width(), h.multiline};
        hotspot.snapPoint = geometry.centre(h.snapPoint);
        hotspot.snapPoint01 = geometry.centre(h.snapPoint01);
        hotspot.snapPoint02 = geometry.centre(h.snapPoint02);
        a.m_hotspots.append(hotspot);
        // Appended even when empty, so that m_shapeSteps keeps the indices of m_hotspots.
        a.m_shapeSteps.append(step);
    }
    a.m_coverage.resize(a.m_hotspots.size());
    return artwork;
}

bool ArtworkBuilder::attachPictures(Artwork& artwork,
                                    const QList<ArtworkPicture::Decoded>& pictures)
{
    // Set first, since the bounds below depend on the pictures' sizes.
    artwork.m_pictures = pictures;
    for (qsizetype i = 0; i < artwork.m_items.size(); ++i) {
        QRectF& bounds = artwork.m_items[i].bounds;
        for (const Artwork::Step& step : artwork.m_itemSteps[i]) {
            if (step.image < 0)
                continue;
            const Artwork::Image& image = artwork.m_images[step.image];
            const QRectF shown = image.rect.isEmpty() ? artwork.imageTarget(image) : image.rect;
            bounds |= image.transform.mapRect(shown);
        }
    }
    if (artwork.m_naturalSize.isEmpty()) {
        QRectF content;
        for (const Artwork::Item& item : artwork.items())
            content |= item.bounds;
        // Measured from the origin, not from the content's own corner: content from (10, 20) to
        // (110, 70) gives 110 by 70.
        artwork.m_naturalSize = QSizeF(content.right(), content.bottom());
    }
    return !artwork.m_naturalSize.isEmpty();
}
