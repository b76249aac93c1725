#include "GlowEffect.h"

#include <QPainter>
#include <algorithm>
#include <vector>

namespace {

constexpr int RADIUS = GlowEffect::BLUR / 2;
constexpr int SPREAD = RADIUS * GlowEffect::PASSES;

// One box-blur pass over n alpha values, in place.
void blurLine(int* line, int n, std::vector<int>& scratch)
{
    int sum = 0;
    for (int i = 0; i <= RADIUS && i < n; ++i)
        sum += line[i];
    for (int i = 0; i < n; ++i) {
        scratch[size_t(i)] = sum / GlowEffect::BLUR;
        const int out = i - RADIUS;
        const int in = i + RADIUS + 1;
        sum += (in < n ? line[in] : 0) - (out >= 0 ? line[out] : 0);
    }
    std::copy_n(scratch.begin(), n, line);
}

std::vector<int> blurredAlpha(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<int> alpha(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * size_t(w) + size_t(x)] = qAlpha(line[x]);
    }
    std::vector<int> scratch(static_cast<size_t>(std::max(w, h)));
    std::vector<int> column(static_cast<size_t>(h));
    for (int pass = 0; pass < GlowEffect::PASSES; ++pass) {
        for (int y = 0; y < h; ++y)
            blurLine(alpha.data() + size_t(y) * size_t(w), w, scratch);
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                column[size_t(y)] = alpha[size_t(y) * size_t(w) + size_t(x)];
            blurLine(column.data(), h, scratch);
            for (int y = 0; y < h; ++y)
                alpha[size_t(y) * size_t(w) + size_t(x)] = column[size_t(y)];
        }
    }
    return alpha;
}

} // namespace

GlowEffect::GlowEffect(const QColor& color, qreal strength, QObject* parent)
    : QGraphicsEffect(parent)
    , m_color(color)
    , m_strength(strength)
{}

void GlowEffect::setGlow(const QColor& color, qreal strength)
{
    m_color = color;
    m_strength = strength;
    invalidate();
}

void GlowEffect::invalidate()
{
    m_cache = QPixmap();
    update();
}

void GlowEffect::sourceChanged(ChangeFlags flags)
{
    if (flags & (SourceAttached | SourceDetached | SourceBoundingRectChanged))
        invalidate();
}

QRectF GlowEffect::boundingRectFor(const QRectF& rect) const
{
    return rect.adjusted(-SPREAD, -SPREAD, SPREAD, SPREAD);
}

QImage GlowEffect::halo(const QImage& source, const QColor& color, qreal strength)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<int> alpha = blurredAlpha(image);
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    const qreal opacity = ALPHA * color.alphaF();
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const qreal dense =
                std::min(alpha[size_t(y) * size_t(w) + size_t(x)] * strength, 255.0);
            const int shown = int(dense * opacity + 0.5);
            line[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), shown));
        }
    }
    return out;
}

void GlowEffect::draw(QPainter* painter)
{
    const QSize deviceSize = painter->device()
                                 ? QSize(painter->device()->width(), painter->device()->height())
                                 : QSize();
    if (m_cache.isNull() || painter->worldTransform() != m_transform ||
        deviceSize != m_deviceSize) {
        const QPixmap source =
            sourcePixmap(Qt::DeviceCoordinates, &m_offset, PadToEffectiveBoundingRect);
        if (source.isNull())
            return;
        QImage composite = halo(source.toImage(), m_color, m_strength);
        QPainter into(&composite);
        into.drawPixmap(0, 0, source);
        into.end();
        m_cache = QPixmap::fromImage(std::move(composite));
        m_transform = painter->worldTransform();
        m_deviceSize = deviceSize;
        ++m_renders;
    }
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(m_offset, m_cache);
    painter->restore();
}
