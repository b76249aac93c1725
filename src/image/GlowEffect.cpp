/*
 * Builds a halo from the alpha of a drawing and lays the drawing over it. The alphas go through
 * box blurs along rows and columns, with a span per row marking where coverage can be, so empty
 * stretches cost little; a table then turns each blurred alpha into a glow pixel. prepare() starts
 * this work ahead with copies of the current settings, and compose() takes that result or makes
 * the picture itself. Without a painting, compose() starts from the source pixmap instead.
 */
#include "GlowEffect.h"

#include "widgets/PreparedPicture.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int RADIUS = GlowEffect::BLUR / 2;
// Each pass can carry coverage 2 pixels further, so two passes need a margin of 4 on every side.
constexpr int SPREAD = RADIUS * GlowEffect::PASSES;
// Larger than any device, so nothing that can be shown is lost: a bound on the memory only.
constexpr int MAX_SIDE = 1 << 14;

// Where a row may hold covered pixels: from first to last, inclusive; empty when first > last.
struct Span
{
    int first = 0;
    int last = -1;
};

// One box-blur pass along every row, in place. The strokes leave most of a row empty: only the
// stretch between its first and last covered pixel, widened by the box, can change.
void blurRows(std::vector<int>& alpha, int w, std::vector<Span>& spans, std::vector<int>& scratch)
{
    for (size_t y = 0; y < spans.size(); ++y) {
        int* line = alpha.data() + y * size_t(w);
        Span& span = spans[y];
        // A span may be wider than the coverage, so it is trimmed before it is widened by the box.
        // A row without coverage ends with first > last and stays that way.
        while (span.first <= span.last && line[span.first] == 0)
            ++span.first;
        while (span.last >= span.first && line[span.last] == 0)
            --span.last;
        if (span.first > span.last)
            continue;
        const int from = std::max(0, span.first - RADIUS);
        const int to = std::min(w - 1, span.last + RADIUS);
        // The running sum starts with only the right half of the first box: whatever lies further
        // left is outside the span or the image and counts as 0.
        int sum = 0;
        for (int i = from; i <= std::min(from + RADIUS, w - 1); ++i)
            sum += line[i];
        for (int i = from; i <= to; ++i) {
            // Written to scratch because the sum must still subtract the original values behind i.
            // The divisor stays 5 at the image edge too, so missing pixels count as 0; a lone
            // alpha of 255 becomes 51 on five pixels.
            scratch[size_t(i)] = sum / GlowEffect::BLUR;
            const int out = i - RADIUS;
            const int in = i + RADIUS + 1;
            sum += (in < w ? line[in] : 0) - (out >= 0 ? line[out] : 0);
        }
        std::copy(scratch.begin() + from, scratch.begin() + to + 1, line + from);
        span = {from, to};
    }
}

// One box-blur pass down every column. A pixel can only change where one of the rows in its box
// holds covered pixels, so each row is worked out over the union of those rows' spans.
void blurColumns(std::vector<int>& alpha, int w, std::vector<Span>& spans, std::vector<int>& source)
{
    // Rows are overwritten from the top down while later rows still need the old values above
    // them, so both the alphas and the spans are read from copies.
    source = alpha;
    const std::vector<Span> before = spans;
    const int h = int(spans.size());
    for (int y = 0; y < h; ++y) {
        // Starting at w and -1 leaves the row empty when no row in the box has coverage. Its
        // pixels need no clearing then, because the box includes row y itself, which was already
        // all 0.
        Span reach{w, -1};
        for (int k = std::max(0, y - RADIUS); k <= std::min(h - 1, y + RADIUS); ++k) {
            if (before[size_t(k)].first > before[size_t(k)].last)
                continue;
            reach.first = std::min(reach.first, before[size_t(k)].first);
            reach.last = std::max(reach.last, before[size_t(k)].last);
        }
        spans[size_t(y)] = reach;
        int* out = alpha.data() + size_t(y) * size_t(w);
        for (int x = reach.first; x <= reach.last; ++x) {
            int sum = 0;
            for (int k = std::max(0, y - RADIUS); k <= std::min(h - 1, y + RADIUS); ++k)
                sum += source[size_t(k) * size_t(w) + size_t(x)];
            out[x] = sum / GlowEffect::BLUR;
        }
    }
}

// The blurred alphas, and for each row the stretch outside which they are all 0.
std::vector<int> blurredAlpha(const QImage& image, std::vector<Span>& spans)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<int> alpha(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * size_t(w) + size_t(x)] = qAlpha(line[x]);
    }
    // Whole rows are a valid first span; the first blurRows() call trims them to the real
    // coverage.
    spans.assign(static_cast<size_t>(h), Span{0, w - 1});
    std::vector<int> scratch(static_cast<size_t>(w));
    std::vector<int> source;
    // Rows must go first in each pass, since blurColumns() relies on the trimmed and widened
    // spans. A lone 255 falls to 51 after the rows and 10 after the columns; the second pass keeps
    // 10 at the centre and reaches 4 pixels out.
    for (int pass = 0; pass < GlowEffect::PASSES; ++pass) {
        blurRows(alpha, w, spans, scratch);
        blurColumns(alpha, w, spans, source);
    }
    return alpha;
}

} // namespace

GlowEffect::GlowEffect(const QColor& color, qreal strength, QObject* parent)
    : widgets::FrozenDrawing(parent)
    , m_color(color)
    , m_strength(strength)
{}

GlowEffect::~GlowEffect()
{
    if (m_prepared)
        m_prepared->cancel();
}

void GlowEffect::setGlow(const QColor& color, qreal strength)
{
    m_color = color;
    m_strength = strength;
    // The job copies the colour and strength, so both must be stored before this call.
    prepare();
    invalidate();
}

void GlowEffect::setDrawing(Painting painting, const QRectF& bounds, const QTransform& expected)
{
    m_painting = std::move(painting);
    m_bounds = bounds;
    m_expected = expected;
    prepare();
    invalidate();
}

bool GlowEffect::preparedComposed() const
{
    return m_prepared && m_prepared->composed();
}

void GlowEffect::prepare()
{
    if (m_prepared)
        m_prepared->cancel();
    m_prepared = nullptr;
    if (!m_painting)
        return;
    // The canvas is allocated here and moved into the job, which is mutable because it draws into
    // it. The painting, colour and strength go along as copies, and the job holds no pointer to
    // this effect, so later setter calls cannot alter work under way.
    Canvas made = canvas(m_bounds, m_expected);
    const QPoint offset = made.offset;
    m_prepared = widgets::PreparedPicture::start(
        [made = std::move(made), painting = m_painting, device = m_expected, color = m_color,
         strength = m_strength]() mutable {
            composite(painting, device, color, strength, made);
            return std::move(made.glow);
        },
        m_expected, offset);
}

QRectF GlowEffect::boundingRectFor(const QRectF& rect) const
{
    return rect.adjusted(-SPREAD, -SPREAD, SPREAD, SPREAD);
}

namespace {

// The halo of an ARGB32 premultiplied picture into a picture of the same size.
void haloInto(const QImage& image, const QColor& color, qreal strength, QImage& out)
{
    std::vector<Span> spans;
    const std::vector<int> alpha = blurredAlpha(image, spans);
    // A box blur of alphas gives alphas again: one halo pixel for each of them, none for 0.
    const qreal opacity = GlowEffect::ALPHA * color.alphaF();
    std::array<QRgb, 256> pixel{};
    for (int a = 0; a < 256; ++a) {
        // With strength 3 and an opaque colour, a blurred alpha of 50 gives 150, then 112.5, shown
        // as 113. From 85 upwards the product is capped at 255 and shown as 191.
        const qreal dense = std::min(a * strength, 255.0);
        const int shown = int(dense * opacity + 0.5);
        pixel[size_t(a)] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), shown));
    }
    // Only the spans are written below and a new QImage starts uninitialised, so the rest has to
    // be cleared here.
    out.fill(Qt::transparent);
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const int* blurred = alpha.data() + size_t(y) * size_t(w);
        for (int x = spans[size_t(y)].first; x <= spans[size_t(y)].last; ++x)
            line[x] = pixel[size_t(blurred[x])];
    }
}

} // namespace

QImage GlowEffect::halo(const QImage& source, const QColor& color, qreal strength)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    haloInto(image, color, strength, out);
    return out;
}

GlowEffect::Canvas GlowEffect::canvas(const QRectF& bounds, const QTransform& device)
{
    // The margin is added after mapping, so it is in device pixels. Bounds of 100 by 20 at the
    // origin with a scale of 2 give 208 by 48 with the offset (-4, -4).
    const QRect rect =
        device.mapRect(bounds).adjusted(-SPREAD, -SPREAD, SPREAD, SPREAD).toAlignedRect();
    if (rect.isEmpty() || rect.width() > MAX_SIDE || rect.height() > MAX_SIDE)
        return {};
    return {.strokes = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied),
            .glow = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied),
            .offset = rect.topLeft()};
}

void GlowEffect::composite(const Painting& painting, const QTransform& device, const QColor& color,
                           qreal strength, Canvas& canvas)
{
    if (canvas.strokes.isNull() || canvas.glow.isNull())
        return;
    canvas.strokes.fill(Qt::transparent);
    QPainter painter(&canvas.strokes);
    // Moves the device position of the canvas corner to pixel (0, 0): with an offset of (-4, -4),
    // device point (0, 0) lands on pixel (4, 4).
    painter.setTransform(device *
                         QTransform::fromTranslate(-canvas.offset.x(), -canvas.offset.y()));
    painting(painter);
    painter.end();
    haloInto(canvas.strokes, color, strength, canvas.glow);
    QPainter into(&canvas.glow);
    into.drawImage(0, 0, canvas.strokes);
}

QPixmap GlowEffect::compose(const QTransform& device, QPoint* offset)
{
    if (m_painting) {
        // A prepared picture is tried once at most. When take() yields nothing for this transform,
        // the glow is made below on the calling thread, and later calls do the same until
        // prepare() runs again.
        if (const auto prepared = std::exchange(m_prepared, nullptr)) {
            if (std::optional<widgets::PreparedPicture::Composite> ready = prepared->take(device)) {
                ++m_preparedUses;
                *offset = ready->offset;
                return QPixmap::fromImage(std::move(ready->image));
            }
        }
        Canvas made = canvas(m_bounds, device);
        composite(m_painting, device, m_color, m_strength, made);
        *offset = made.offset;
        return QPixmap::fromImage(std::move(made.glow));
    }
    // The padding includes the margin from boundingRectFor(), which gives the halo room inside a
    // picture of the same size.
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, offset, PadToEffectiveBoundingRect);
    if (source.isNull())
        return {};
    QImage composite = halo(source.toImage(), m_color, m_strength);
    QPainter into(&composite);
    into.drawPixmap(0, 0, source);
    into.end();
    return QPixmap::fromImage(std::move(composite));
}
