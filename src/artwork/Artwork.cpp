/*
 * Answers questions about a loaded artwork and paints it. Each top-level item is a list of steps,
 * drawn either by the SVG renderer or as a decoded picture placed by the rules of
 * preserveAspectRatio. Costly results are made on demand: measure() fills in an item's bounds, and
 * baseCoverage() renders a hotspot's shape once for hit tests. Both write to mutable members from
 * const methods without a lock, so calls must stay on one thread. The function returned by
 * pictureDrawing() is the exception, as it holds its own copies.
 */
#include "Artwork.h"

#include <QColor>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace {

// Largest picture a shape is rendered into when the view zooms in; beyond it, it is scaled up.
constexpr qreal MAX_SHAPE_PIXELS = 2048 * 2048;
// About half the range of int, which leaves room for adding an origin and a size without overflow.
constexpr qreal MAX_PIXEL_POSITION = 1 << 30;

// preserveAspectRatio's alignment along one axis: 0 for Min, 0.5 for Mid, 1 for Max.
qreal alignment(const QString& aspect, QStringView min, QStringView max)
{
    // Case matters, since xMin and YMin are looked up in the same text. Text that names neither
    // end is centred, so "xMidYMid meet" gives 0.5 on both axes.
    if (aspect.contains(min))
        return 0;
    if (aspect.contains(max))
        return 1;
    return 0.5;
}

} // namespace

Artwork::Artwork() = default;
// Defined here because the header only forward-declares QSvgRenderer, and unique_ptr needs the
// complete type to delete it.
Artwork::~Artwork() = default;

// Pixel positions are worked out in floating point and cut to the picture before they become
// integers: a point or a rect far outside it must not overflow.
bool Artwork::Coverage::contains(const QPointF& point) const
{
    // With scale 2 and an origin of 10, x = 7.3 becomes 14.6, is floored to 14 and lands in column
    // 4.
    const qreal x = std::floor(point.x() * scale) - pixelOrigin.x();
    const qreal y = std::floor(point.y() * scale) - pixelOrigin.y();
    // Written as a negation so that NaN is turned down too. A null image has width 0, so an empty
    // coverage contains nothing.
    if (!(x >= 0 && y >= 0 && x < image.width() && y < image.height()))
        return false;
    // Reading pixels as QRgb relies on the 32-bit format that renderCoverage() creates.
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(int(y)));
    return qAlpha(line[int(x)]) > 0;
}

bool Artwork::Coverage::intersects(const QRectF& rect) const
{
    const qreal left = std::max(std::floor(rect.left() * scale) - pixelOrigin.x(), 0.0);
    const qreal top = std::max(std::floor(rect.top() * scale) - pixelOrigin.y(), 0.0);
    // The far edge is exclusive: at scale 1 and origin 0, a rect from 1 to 3 tests columns 1 and
    // 2, not 3.
    const qreal right =
        std::min(std::ceil(rect.right() * scale) - 1 - pixelOrigin.x(), qreal(image.width() - 1));
    const qreal bottom =
        std::min(std::ceil(rect.bottom() * scale) - 1 - pixelOrigin.y(), qreal(image.height() - 1));
    if (!(left <= right && top <= bottom))
        return false;
    for (int y = int(top); y <= int(bottom); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = int(left); x <= int(right); ++x) {
            if (qAlpha(line[x]) > 0)
                return true;
        }
    }
    return false;
}

const Artwork::Coverage& Artwork::Shape::coverage() const
{
    // The shape keeps only a pointer and an index, so the artwork must outlive it.
    return m_artwork->baseCoverage(m_hotspotIndex);
}

const QList<Artwork::Item>& Artwork::items() const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        measure(i);
    return m_items;
}

const Artwork::Item& Artwork::item(qsizetype index) const
{
    measure(index);
    return m_items.at(index);
}

void Artwork::measure(qsizetype itemIndex) const
{
    // value() yields false for an index outside the list, so such an index returns here before
    // anything is accessed.
    if (!m_unmeasured.value(itemIndex))
        return;
    m_unmeasured[itemIndex] = false;
    QRectF& bounds = m_items[itemIndex].bounds;
    // Picture steps have no renderId and are passed over. The others also keep their own bounds,
    // which paintStep() needs to draw them.
    for (Step& step : m_itemSteps[itemIndex]) {
        if (step.renderId.isEmpty())
            continue;
        step.ownBounds = m_renderer->boundsOnElement(step.renderId);
        bounds |= step.transform.mapRect(step.ownBounds);
    }
}

qsizetype Artwork::indexOf(const QString& name) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].name == name)
            return i;
    }
    return -1;
}

const Artwork::Hotspot* Artwork::hotspot(const QString& id) const
{
    for (const Hotspot& h : m_hotspots) {
        if (h.id == id)
            return &h;
    }
    return nullptr;
}

std::optional<QPointF> Artwork::thumbnailPosition() const
{
    // Looks up names first, so only the thumbnail item itself is measured.
    const qsizetype i = indexOf(THUMBNAIL.toString());
    if (i < 0)
        return std::nullopt;
    return item(i).bounds.topLeft();
}

QImage Artwork::photograph() const
{
    for (const QList<Step>& steps : m_itemSteps) {
        // Only items made of a single picture count. One whose picture could not be decoded is
        // passed over, and the search goes on.
        if (steps.size() == 1 && steps.first().image >= 0) {
            const qsizetype picture = m_images[steps.first().image].picture;
            if (!m_pictures.value(picture).image.isNull())
                return m_pictures[picture].image;
        }
    }
    return {};
}

QList<qsizetype> Artwork::coarsePictures(qsizetype index, QSizeF unitScale) const
{
    QList<qsizetype> coarse;
    for (const Step& step : m_itemSteps.value(index)) {
        if (step.image < 0)
            continue;
        const Image& image = m_images[step.image];
        const ArtworkPicture::Decoded picture = m_pictures.value(image.picture);
        if (!picture.reduced() || coarse.contains(image.picture))
            continue;
        // Device pixels per pixel of the picture's own size, and per decoded pixel.
        const QSizeF target = image.transform.mapRect(imageTarget(image)).size();
        // A picture 2000 wide, decoded at 500, has 0.25 decoded pixels per own pixel. Drawn 400
        // units wide at 2 device pixels per unit it needs 0.4, so it is coarse. One axis falling
        // short is enough.
        const qreal shownX = unitScale.width() * target.width() / picture.size.width();
        const qreal shownY = unitScale.height() * target.height() / picture.size.height();
        const qreal decodedX = qreal(picture.image.width()) / picture.size.width();
        const qreal decodedY = qreal(picture.image.height()) / picture.size.height();
        if (shownX > decodedX || shownY > decodedY)
            coarse.append(image.picture);
    }
    return coarse;
}

QByteArray Artwork::pictureSource(qsizetype picture) const
{
    return m_pictures.value(picture).source;
}

bool Artwork::sharpen(qsizetype picture, const QImage& full) const
{
    // The size must match because imageTarget() places pictures by it. Drawings already handed out
    // by pictureDrawing() keep the image they copied.
    if (picture < 0 || picture >= m_pictures.size() || !m_pictures[picture].reduced() ||
        full.size() != m_pictures[picture].size)
        return false;
    m_pictures[picture].image = full;
    m_pictures[picture].source.clear();
    return true;
}

void Artwork::paintItem(QPainter* painter, qsizetype index) const
{
    // Must come first: paintStep() skips a step whose bounds are still empty.
    measure(index);
    for (const Step& step : m_itemSteps.value(index)) {
        if (step.image >= 0)
            paintImage(painter, m_images[step.image]);
        else
            paintStep(painter, step);
    }
}

Artwork::Coverage Artwork::renderShape(qsizetype hotspotIndex, qreal scale) const
{
    if (!m_hotspots.at(hotspotIndex).shape)
        return {};
    // Rendered anew on each call, while baseCoverage() keeps its result.
    return renderCoverage(hotspotIndex, scale);
}

QImage Artwork::tinted(const QImage& image, const QColor& color)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&out);
    // SourceIn replaces the colour and multiplies by the alpha already there: opaque red over a
    // pixel of alpha 128 gives red at 128. The caller's image stays untouched, as painting
    // detaches the copy.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(out.rect(), color);
    return out;
}

const Artwork::Coverage& Artwork::baseCoverage(qsizetype hotspotIndex) const
{
    // Needs a hotspot that has a shape. An empty result is stored as well, so a failed rendering
    // is not tried again.
    std::optional<Coverage>& cached = m_coverage[hotspotIndex];
    if (!cached)
        cached = renderCoverage(hotspotIndex, m_hotspots.at(hotspotIndex).shape->scale);
    return *cached;
}

// Only the part of a shape inside the frame is ever shown or hit, so that is all that is
// rendered; and never more pixels than MAX_SHAPE_PIXELS, whatever the shape or the frame claim.
Artwork::Coverage Artwork::renderCoverage(qsizetype hotspotIndex, qreal scale) const
{
    const Step& step = m_shapeSteps.at(hotspotIndex);
    const QRectF bounds =
        m_hotspots.at(hotspotIndex).shape->bounds & QRectF(QPointF(0, 0), m_naturalSize);
    Coverage coverage;
    const qreal area = bounds.width() * bounds.height() * scale * scale;
    if (bounds.isEmpty() || !std::isfinite(area))
        return coverage;
    // Area grows with the square of the scale, hence the root: 4096 by 4096 units at scale 1 is
    // four times the cap, so the scale halves and the picture becomes 2048 by 2048.
    if (area > MAX_SHAPE_PIXELS)
        scale *= std::sqrt(MAX_SHAPE_PIXELS / area);
    // Pixel positions are integers: a frame too large for them has no coverage.
    if (std::max(std::abs(bounds.right()), std::abs(bounds.bottom())) * scale > MAX_PIXEL_POSITION)
        return coverage;
    QRect pixels = QRectF(bounds.topLeft() * scale, bounds.size() * scale).toAlignedRect();
    // Rounding out to whole pixels can pass the cap by an edge row: that row goes.
    pixels.setWidth(std::min(pixels.width(), int(MAX_SHAPE_PIXELS)));
    // A width of 2049 leaves room for 2047 rows.
    pixels.setHeight(
        std::min(pixels.height(), std::max(1, int(MAX_SHAPE_PIXELS / pixels.width()))));
    // Stores the scale actually used, perhaps lower than requested, because hit tests convert
    // points with it.
    coverage.scale = scale;
    coverage.image = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    if (coverage.image.isNull())
        return coverage;
    // A new QImage holds undefined pixels, and stray alpha would count as painted area.
    coverage.image.fill(Qt::transparent);
    coverage.pixelOrigin = pixels.topLeft();
    QPainter painter(&coverage.image);
    // The painter applies these in reverse to a point: first the step's transform into artwork
    // units, then the scale, then the shift that puts the pixel origin at (0, 0).
    painter.translate(-pixels.topLeft());
    painter.scale(scale, scale);
    painter.setTransform(step.transform, true);
    m_renderer->render(&painter, step.renderId, step.ownBounds);
    return coverage;
}

void Artwork::paintStep(QPainter* painter, const Step& step) const
{
    if (step.ownBounds.isEmpty())
        return;
    painter->save();
    painter->setTransform(step.transform, true);
    m_renderer->render(painter, step.renderId, step.ownBounds);
    painter->restore();
}

void Artwork::paintImage(QPainter* painter, const Image& image) const
{
    const QImage picture = m_pictures.value(image.picture).image;
    if (!picture.isNull())
        drawPicture(painter, image, picture, imageTarget(image));
}

void Artwork::drawPicture(QPainter* painter, const Image& image, const QImage& picture,
                          const QRectF& target)
{
    painter->save();
    painter->setTransform(image.transform, true);
    // Multiplied rather than set, so an opacity already on the painter still counts: 0.5 within
    // 0.5 gives 0.25.
    painter->setOpacity(painter->opacity() * image.opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // A sliced picture is larger than its rect and must be cut to it; intersecting keeps a clip
    // the caller has set.
    if (image.aspect.contains(u"slice"))
        painter->setClipRect(image.rect.isEmpty() ? target : image.rect, Qt::IntersectClip);
    painter->drawImage(target, picture);
    painter->restore();
}

std::function<void(QPainter&)> Artwork::pictureDrawing(qsizetype index) const
{
    measure(index);
    struct Piece
    {
        Image image;
        QImage picture;
        QRectF target;
    };
    QList<Piece> pieces;
    for (const Step& step : m_itemSteps.value(index)) {
        // One element step or undecoded picture makes the whole result an empty function, so
        // callers must test it before calling.
        if (step.image < 0)
            return {};
        const Image& image = m_images[step.image];
        const QImage picture = m_pictures.value(image.picture).image;
        if (picture.isNull())
            return {};
        pieces.append({image, picture, imageTarget(image)});
    }
    if (pieces.isEmpty())
        return {};
    // Captures only the copied pieces and calls a static method, so it never touches the artwork.
    return [pieces = std::move(pieces)](QPainter& painter) {
        for (const Piece& piece : pieces)
            drawPicture(&painter, piece.image, piece.picture, piece.target);
    };
}

QRectF Artwork::imageTarget(const Image& image) const
{
    // Uses the picture's own size, not the decoded one, so a reduced picture fills the same place.
    // In a 100 by 100 rect, a centred 200 by 100 picture is fitted to 100 by 50 at y offset 25;
    // with slice it stays 200 by 100 at x offset -50.
    const QSizeF natural = m_pictures.value(image.picture).size;
    if (image.rect.isEmpty())
        return QRectF(image.rect.topLeft(), natural);
    if (image.aspect.startsWith(u"none") || natural.isEmpty())
        return image.rect;
    const Qt::AspectRatioMode mode =
        image.aspect.contains(u"slice") ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
    const QSizeF size = natural.scaled(image.rect.size(), mode);
    const qreal x = image.rect.x() +
                    (image.rect.width() - size.width()) * alignment(image.aspect, u"xMin", u"xMax");
    const qreal y = image.rect.y() + (image.rect.height() - size.height()) *
                                         alignment(image.aspect, u"YMin", u"YMax");
    return QRectF(QPointF(x, y), size);
}
