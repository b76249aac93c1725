/*
 * Draws a hotspot's shape from a rendered image and answers hit tests from its painted pixels.
 * paint() derives the zoom and asks renderingFor() for an image, which is kept until the zoom
 * leaves a tolerance or setColor() drops it. Hit tests use the hotspot's own shape instead, so
 * neither colour nor zoom changes them. A hotspot without a shape has an empty rectangle and
 * paints nothing.
 */
#include "ArtworkShapeItem.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>

namespace {

// Zoom steps smaller than this reuse the last rendering.
constexpr qreal RERENDER_FACTOR = 1.1;

} // namespace

ArtworkShapeItem::ArtworkShapeItem(std::shared_ptr<const Artwork> artwork, qsizetype hotspotIndex,
                                   QGraphicsItem* parent)
    : QGraphicsItem(parent)
    , m_artwork(std::move(artwork))
    , m_index(hotspotIndex)
{}

const Artwork::Hotspot& ArtworkShapeItem::hotspot() const
{
    return m_artwork->hotspots().at(m_index);
}

void ArtworkShapeItem::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    // The colour is baked into the kept image, so the next paint has to render it again.
    m_rendering = {};
    m_renderedFor = 0;
    update();
}

QRectF ArtworkShapeItem::boundingRect() const
{
    const auto& shape = hotspot().shape;
    return shape ? shape->bounds : QRectF();
}

QPainterPath ArtworkShapeItem::shape() const
{
    // Built on first use from the base coverage and kept for the item's life, since neither the
    // artwork nor the index changes.
    if (m_shape)
        return *m_shape;
    QPainterPath path;
    if (const auto& s = hotspot().shape) {
        const Artwork::Coverage& coverage = s->coverage();
        const QImage& image = coverage.image;
        for (int y = 0; y < image.height(); ++y) {
            // Reading the pixels as QRgb relies on the coverage being in a 32-bit ARGB format.
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            // Moves on by runs, each stretch of painted pixels becoming one rectangle a pixel
            // high. Alphas 0, 9, 9, 0, 5 give a rectangle at x 1 of width 2 and one at x 4 of
            // width 1.
            for (int x = 0; x < image.width();) {
                if (qAlpha(line[x]) == 0) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < image.width() && qAlpha(line[x]) > 0)
                    ++x;
                path.addRect(
                    QRectF(coverage.pixelOrigin + QPointF(start, y), QSizeF(x - start, 1)));
            }
        }
        // From coverage pixels to artwork units: at scale 2, a run from pixel 10 to 16 spans 5 to
        // 8.
        path = QTransform::fromScale(1 / coverage.scale, 1 / coverage.scale).map(path);
    }
    m_shape = path;
    return path;
}

bool ArtworkShapeItem::contains(const QPointF& point) const
{
    const auto& shape = hotspot().shape;
    return shape && shape->contains(point);
}

// Inside a clipping view the scene tests an item's clip, its bounding box cut by the view, and
// not its shape: the painted area has to be asked for here.
bool ArtworkShapeItem::collidesWithPath(const QPainterPath& path, Qt::ItemSelectionMode mode) const
{
    if (!QGraphicsItem::collidesWithPath(path, mode))
        return false;
    // The other selection modes keep Qt's own answer; only the plain shape test is narrowed to
    // painted pixels.
    if (mode != Qt::IntersectsItemShape)
        return true;
    const auto& s = hotspot().shape;
    // The path is reduced to the rectangle around its control points: exact for an upright
    // rectangle, generous for a slanted line.
    return s && s->intersects(path.controlPointRect());
}

void ArtworkShapeItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!hotspot().shape)
        return;
    const qreal scale =
        QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
    const Artwork::Coverage& r = renderingFor(scale);
    if (r.image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Scales the image back to artwork units: at scale 2, an origin of (20, 10) and a size of 100
    // by 50 fill 50 by 25 units at (10, 5).
    painter->drawImage(QRectF(QPointF(r.pixelOrigin) / r.scale, QSizeF(r.image.size()) / r.scale),
                       r.image);
}

// The reference is to the kept rendering, so it holds only until the next call or colour change.
// The hotspot must have a shape.
const Artwork::Coverage& ArtworkShapeItem::renderingFor(qreal scale)
{
    const Artwork::Shape& shape = *hotspot().shape;
    // Zooming out below the base scale asks for nothing coarser than the base coverage.
    const qreal wanted = qMax(scale, shape.scale);
    // The tolerance works both ways: a rendering made for 2.0 serves from about 1.82 up to 2.2.
    if (!m_rendering.image.isNull() && wanted <= m_renderedFor * RERENDER_FACTOR &&
        wanted * RERENDER_FACTOR >= m_renderedFor)
        return m_rendering;
    const bool base = wanted <= shape.scale * RERENDER_FACTOR;
    m_rendering = base ? shape.coverage() : m_artwork->renderShape(m_index, wanted);
    // Records the scale actually rendered, not the one asked for. With a base of 2 and 2.15
    // wanted, the base coverage is used and 2 is noted, so small zoom steps cannot add up
    // unnoticed.
    m_renderedFor = base ? shape.scale : wanted;
    // Tints this item's own copy; the coverage held by the artwork keeps its colours for the hit
    // tests and other users.
    if (m_color.isValid() && !m_rendering.image.isNull())
        m_rendering.image = Artwork::tinted(m_rendering.image, m_color);
    return m_rendering;
}
