#include "MicroPainter.h"

#include "Draw.h"
#include "Rng.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Upper bound on the number of items one texture draws, so huge magnifications of huge
// regions stay quick.
constexpr int maxItems = 3000;

// Below these sizes in pixels a detail no longer shows; drawing it would only cost time.
constexpr double minCell = 5;
constexpr double minSpacing = 3.2;

} // namespace

void MicroPainter::field(const PictureLayout& layout, Kind::Texture ground, Rng& rng)
{
    const QPainterPath section = layout.specimen.path();
    m_p.save();
    if (!qEnvironmentVariableIsSet("NOCLIP"))
        m_p.setClipPath(section);
    StructureShape whole;
    whole.outline = layout.specimen;
    whole.centre = layout.area.center();
    whole.axis = QPointF(1, 0);
    whole.length = layout.area.width();
    whole.width = layout.area.height();
    const Kind* k = nullptr;
    for (const QString& name : Kind::names()) {
        const Kind* c = Kind::find(name);
        if (c->micrograph && c->texture == ground) {
            k = c;
            break;
        }
    }
    texture(ground, section, whole, k ? k->cadaver : QColor(0xf3, 0xc2, 0xd8), rng);
    m_p.restore();
    m_p.setBrush(Qt::NoBrush);
    m_p.setPen(QPen(QColor(0xc0, 0x70, 0xa0, 90), 2));
    m_p.drawPath(section);
}

void MicroPainter::structure(const PlacedStructure& placed, Rng& rng)
{
    const QPainterPath path = placed.shape.outline.path();
    QColor base = placed.kind->cadaver;
    if (!placed.structure->color.isEmpty())
        base = QColor(placed.structure->color);
    m_p.save();
    if (!qEnvironmentVariableIsSet("NOCLIP"))
        m_p.setClipPath(path);
    texture(placed.kind->texture, path, placed.shape, base, rng);
    m_p.restore();
    m_p.setBrush(Qt::NoBrush);
    m_p.setPen(QPen(Draw::shade(base, 0.7, 120), 1.2));
    m_p.drawPath(path);
}

void MicroPainter::flatFill(const QPainterPath& path, const QColor& c)
{
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(c);
    m_p.drawPath(path);
}

void MicroPainter::texture(Kind::Texture t, const QPainterPath& clip, const StructureShape& s,
                           const QColor& base, Rng& rng)
{
    QElapsedTimer tt;
    tt.start();
    struct Tr
    {
        QElapsedTimer& t;
        int k;
        ~Tr() { fprintf(stderr, "  tex %d %lld\n", k, t.elapsed()); }
    } trace{tt, int(t)};
    const QRectF box = clip.boundingRect();
    const double u = m_u;
    using T = Kind::Texture;
    switch (t) {
    case T::Columnar:
        flatFill(clip, base);
        cells(box, base, u * 0.9, u * 3.2, 0.78, false, rng);
        break;
    case T::Cuboidal:
        flatFill(clip, base);
        cells(box, base, u * 1.4, u * 1.4, 0.5, false, rng);
        break;
    case T::Squamous:
        flatFill(clip, base);
        cells(box, base, u * 1.3, u * 1.2, 0.5, true, rng);
        break;
    case T::SimpleSquamous:
        flatFill(clip, Draw::shade(base, 1.05));
        cells(box, base, u * 3.5, u * 0.5, 0.5, false, rng);
        break;
    case T::Transitional:
        flatFill(clip, base);
        cells(box, base, u * 1.6, u * 1.5, 0.5, false, rng);
        break;
    case T::Keratin:
        flatFill(clip, base);
        fibres(box, Draw::shade(base, 0.85), u * 0.45, 0.5, 0, 0, false, rng);
        break;
    case T::Membrane:
        flatFill(clip, base);
        fibres(box, Draw::shade(base, 0.8), u * 0.3, 0.2, 0, 0, false, rng);
        break;
    case T::Loose:
        flatFill(clip, base);
        fibres(box, Draw::shade(base, 0.82), u * 1.1, 2.0, rng.range(-0.6, 0.6), 0.5, false, rng);
        break;
    case T::Dense:
        flatFill(clip, base);
        fibres(box, Draw::shade(base, 0.78), u * 0.42, 0.7, rng.range(-0.2, 0.2), 0.8, false, rng);
        break;
    case T::Adipose:
        flatFill(clip, QColor(0xf2, 0xb8, 0xd0));
        adipose(box, rng);
        break;
    case T::Hyaline:
        flatFill(clip, base);
        cartilage(box, base, rng);
        break;
    case T::Compact:
        flatFill(clip, base);
        osteons(box, base, rng);
        break;
    case T::Lacuna: {
        flatFill(clip, base);
        QPainterPath dark;
        nucleus(dark, s.centre, s.width * 0.22, s.width * 0.16, 0.3);
        m_p.setBrush(m_hema);
        m_p.drawPath(dark);
        break;
    }
    case T::Marrow:
        flatFill(clip, Draw::shade(base, 1.3));
        scatterNuclei(box, 1.6, 0.45, 1.0, rng);
        adipose(box.adjusted(box.width() * 0.3, box.height() * 0.3, 0, 0), rng);
        break;
    case T::Blood:
        flatFill(clip, QColor(0xf7, 0xe6, 0xec));
        blood(box, 0.75, rng);
        break;
    case T::Leukocyte:
        flatFill(clip, QColor(0xf7, 0xe6, 0xec));
        blood(box, 0.35, rng);
        leukocyte(s.centre, std::min(s.width, s.length) * 0.36, rng);
        break;
    case T::Skeletal:
        flatFill(clip, Draw::shade(base, 0.9));
        fibres(box, base, u * 2.2, 0.15, rng.range(-0.08, 0.08), 0.6, true, rng);
        break;
    case T::Cardiac:
        flatFill(clip, base);
        fibres(box, Draw::shade(base, 1.05), u * 1.6, 1.1, rng.range(-0.5, 0.5), 0.9, true, rng);
        break;
    case T::Smooth:
        flatFill(clip, base);
        fibres(box, Draw::shade(base, 1.05), u * 0.8, 0.35, rng.range(-0.2, 0.2), 1.4, false, rng);
        break;
    case T::Neuron:
        flatFill(clip, QColor(0xee, 0xcd, 0xe0));
        fibres(box, QColor(0xd9, 0xa8, 0xcb), u * 0.7, 2.5, 0.4, 0.1, false, rng);
        neuron(s, base, rng);
        break;
    case T::Neuropil:
        flatFill(clip, base);
        fibres(box, Draw::shade(base, 0.85), u * 0.55, 2.5, rng.range(-1, 1), 0.0, false, rng);
        scatterNuclei(box, 0.12, 0.4, 1.0, rng);
        break;
    case T::Lumen:
        flatFill(clip, base);
        break;
    case T::Acini:
        flatFill(clip, Draw::shade(base, 1.15));
        acini(box, base, rng);
        break;
    case T::Goblet: {
        flatFill(clip, base);
        QPainterPath dark;
        nucleus(dark, QPointF(s.centre.x(), s.centre.y() + s.width * 0.3), s.width * 0.18,
                s.width * 0.1, 0);
        m_p.setBrush(m_hema);
        m_p.drawPath(dark);
        break;
    }
    case T::Nucleus: {
        QRadialGradient g(s.centre, std::max(s.width, s.length) * 0.6);
        g.setColorAt(0, Draw::shade(base, 1.25));
        g.setColorAt(1, Draw::shade(base, 0.75));
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(g);
        m_p.drawPath(clip);
        QPainterPath chromatin;
        for (int i = 0; i < 40; ++i) {
            const QPointF c = rng.in(box);
            const double rx = rng.range(1.5, 4);
            Draw::ellipse(chromatin, c, rx, rng.range(1.5, 4));
        }
        m_p.setBrush(Draw::shade(base, 0.55, 170));
        m_p.drawPath(chromatin);
        m_p.setBrush(QColor(0x2a, 0x10, 0x48));
        m_p.drawPath(Draw::ellipse(s.centre + QPointF(s.width * 0.1, -s.width * 0.08),
                                   s.width * 0.1, s.width * 0.09));
        break;
    }
    case T::VesselSection:
        flatFill(clip, base);
        vesselSection(s, base, rng);
        break;
    case T::Cilia:
        flatFill(clip, Draw::shade(base, 1.1));
        cilia(box, base, rng);
        break;
    default:
        flatFill(clip, base);
        break;
    }
}

void MicroPainter::nucleus(QPainterPath& dark, QPointF c, double rx, double ry, double angle)
{
    Draw::ellipseAt(dark, c, rx, ry, angle);
}

void MicroPainter::cells(const QRectF& box, const QColor& base, double width, double height,
                         double basal, bool stratified, Rng& rng)
{
    width = std::max(width, minCell);
    height = std::max(height, minCell * 0.6);
    QPainterPath borders;
    QPainterPath nuclei;
    QPainterPath chromatin;
    const double top = box.top();
    const double span = box.height();
    double y = box.top();
    int count = 0;
    while (y < box.bottom() && count < maxItems) {
        // Stratified layers flatten towards the free surface at the top.
        const double depth = DetMath::clamp01((y - top) / span);
        const double rowH = stratified ? height * (0.3 + 0.9 * depth) : height;
        const double cellW = stratified ? width * (1.6 - 0.6 * depth) : width;
        double x = box.left() - rng.range(0, cellW);
        while (x < box.right() && count < maxItems) {
            const double w = cellW * rng.range(0.8, 1.2);
            borders.moveTo(x, y);
            borders.lineTo(x + rng.range(-1, 1), y + rowH);
            const QPointF c(x + w / 2 + rng.range(-0.1, 0.1) * w, y + rowH * basal);
            const double rx = std::min(w, rowH) * (stratified ? 0.32 : 0.3);
            const double ry = stratified ? rx * (0.45 + 0.55 * depth) : std::max(rx, rowH * 0.16);
            const double fx = rng.range(0.85, 1.1);
            const double fy = rng.range(0.85, 1.1);
            nucleus(nuclei, c, rx * fx, ry * fy,
                    stratified ? rng.range(-0.2, 0.2) : DetMath::pi / 2 * (rowH > w ? 1 : 0));
            if (rx > 5)
                Draw::ellipse(chromatin, c + QPointF(rng.range(-0.3, 0.3) * rx, 0), rx * 0.2,
                              rx * 0.2);
            x += w;
            ++count;
        }
        borders.moveTo(box.left(), y + rowH);
        borders.lineTo(box.right(), y + rowH + rng.range(-1, 1));
        y += rowH;
    }
    m_p.setBrush(Qt::NoBrush);
    m_p.setPen(QPen(Draw::shade(base, 0.78, 150), std::max(0.6, m_u * 0.08)));
    m_p.drawPath(borders);
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(Draw::alpha(m_hema, 225));
    m_p.drawPath(nuclei);
    m_p.setBrush(QColor(0x26, 0x0c, 0x40, 200));
    m_p.drawPath(chromatin);
}

void MicroPainter::fibres(const QRectF& box, const QColor& base, double spacing, double waviness,
                          double angle, double nuclei, bool striated, Rng& rng)
{
    spacing = std::max(spacing, minSpacing);
    striated = striated && spacing * 0.28 >= 2.5;
    const QPointF along(DetMath::cos(angle), DetMath::sin(angle));
    const QPointF across(-along.y(), along.x());
    const QPointF c = box.center();
    const double reach = std::sqrt(box.width() * box.width() + box.height() * box.height()) / 2;
    QPainterPath light;
    QPainterPath dark;
    QPainterPath nucl;
    QPainterPath stripes;
    int count = 0;
    for (double o = -reach; o <= reach && count < maxItems; o += spacing * rng.range(0.75, 1.25)) {
        QPainterPath line;
        const QPointF start = c + across * o - along * reach;
        line.moveTo(start);
        const int segments = 8;
        for (int k = 1; k <= segments; ++k) {
            const double t = double(k) / segments;
            const QPointF p = c + across * (o + rng.range(-waviness, waviness) * spacing) +
                              along * (t * 2 - 1) * reach;
            line.lineTo(p);
        }
        (rng.chance(0.5) ? light : dark).addPath(line);
        if (striated) {
            for (double d = -reach; d < reach && count < maxItems; d += spacing * 0.28) {
                const QPointF m = c + across * o + along * d;
                stripes.moveTo(m - across * spacing * 0.45);
                stripes.lineTo(m + across * spacing * 0.45);
                ++count;
            }
        }
        const int n = int(nuclei * 2 * reach / (spacing * 8) * rng.range(0.6, 1.4));
        for (int k = 0; k < n && count < maxItems; ++k) {
            const QPointF m = c + across * (o + spacing * 0.5) + along * rng.range(-reach, reach);
            nucleus(nucl, m, spacing * 0.55, spacing * 0.16, angle);
            ++count;
        }
        ++count;
    }
    QElapsedTimer q;
    q.start();
    m_p.setBrush(Qt::NoBrush);
    m_p.setPen(QPen(Draw::shade(base, 1.25, 150), std::max(0.8, spacing * 0.3)));
    for (const QPolygonF& poly : light.toSubpathPolygons())
        m_p.drawPolyline(poly);
    fprintf(stderr, "    light %lld (%d)\n", q.elapsed(), int(light.elementCount()));
    m_p.setPen(QPen(Draw::shade(base, 0.8, 160), std::max(0.6, spacing * 0.18)));
    m_p.drawPath(dark);
    if (striated) {
        m_p.setPen(QPen(Draw::shade(base, 0.62, 110), std::max(0.5, spacing * 0.06)));
        m_p.drawPath(stripes);
    }
    q.restart();
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(Draw::alpha(m_hema, 215));
    for (const QPolygonF& poly : nucl.toSubpathPolygons())
        m_p.drawPolygon(poly);
    fprintf(stderr, "    nucl %lld (%d)\n", q.elapsed(), int(nucl.elementCount()));
}

void MicroPainter::scatterNuclei(const QRectF& box, double density, double size, double elongation,
                                 Rng& rng)
{
    const int n = std::min(maxItems, int(box.width() * box.height() * density / (m_u * m_u * 12)));
    QPainterPath nucl;
    for (int i = 0; i < n; ++i) {
        const QPointF c = rng.in(box);
        const double r = m_u * size * rng.range(0.7, 1.2);
        nucleus(nucl, c, r * elongation, r, rng.range(0, DetMath::pi));
    }
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(Draw::alpha(m_hema, 220));
    m_p.drawPath(nucl);
}

void MicroPainter::adipose(const QRectF& box, Rng& rng)
{
    const double step = m_u * 4.5;
    QPainterPath holes;
    QPainterPath rims;
    int count = 0;
    for (double y = box.top(); y < box.bottom() + step && count < maxItems; y += step * 0.87) {
        const double shift = (int((y - box.top()) / (step * 0.87)) % 2) * step / 2;
        for (double x = box.left() - shift; x < box.right() + step && count < maxItems; x += step) {
            const QPointF c = QPointF(x, y) + rng.offset(0.12 * step, 0.12 * step);
            const double ry = step * 0.45 * rng.range(0.9, 1.05);
            Draw::ellipseAt(holes, c, step * 0.47, ry, rng.range(-1, 1));
            if (rng.chance(0.25))
                Draw::ellipse(rims, c + QPointF(step * 0.44, 0), m_u * 0.5, m_u * 0.18, 1, 0);
            ++count;
        }
    }
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(QColor(0xfd, 0xf6, 0xf9));
    m_p.drawPath(holes);
    m_p.setBrush(Draw::alpha(m_hema, 220));
    m_p.drawPath(rims);
}

void MicroPainter::cartilage(const QRectF& box, const QColor& base, Rng& rng)
{
    const int groups =
        std::min(maxItems / 4, int(box.width() * box.height() / (m_u * m_u * 30)) + 1);
    QPainterPath spaces;
    QPainterPath cellsPath;
    QPainterPath nucl;
    for (int g = 0; g < groups; ++g) {
        const QPointF c = rng.in(box);
        const int n = 1 + rng.below(4);
        const double a = rng.range(0, DetMath::pi);
        for (int k = 0; k < n; ++k) {
            const QPointF p =
                c + QPointF(DetMath::cos(a), DetMath::sin(a)) * (k - n / 2.0) * m_u * 1.7;
            Draw::ellipse(spaces, p, m_u * 0.85, m_u * 0.7, DetMath::cos(a), DetMath::sin(a));
            Draw::ellipse(cellsPath, p, m_u * 0.62, m_u * 0.5, DetMath::cos(a), DetMath::sin(a));
            nucleus(nucl, p, m_u * 0.25, m_u * 0.22, 0);
        }
    }
    m_p.setPen(QPen(Draw::shade(base, 0.7, 200), std::max(0.8, m_u * 0.15)));
    m_p.setBrush(QColor(0xf6, 0xee, 0xf6));
    m_p.drawPath(spaces);
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(Draw::shade(base, 0.92, 220));
    m_p.drawPath(cellsPath);
    m_p.setBrush(Draw::alpha(m_hema, 230));
    m_p.drawPath(nucl);
}

void MicroPainter::osteons(const QRectF& box, const QColor& base, Rng& rng)
{
    const double r0 = m_u * 6;
    for (double y = box.top(); y < box.bottom() + r0; y += r0 * 1.7) {
        for (double x = box.left(); x < box.right() + r0; x += r0 * 1.9) {
            const QPointF c = QPointF(x, y) + rng.offset(0.3 * r0, 0.3 * r0);
            const double a = rng.range(0, 3);
            for (int ring = 7; ring >= 1; --ring) {
                const double r = r0 * ring / 7.0;
                m_p.setPen(Qt::NoPen);
                m_p.setBrush(Draw::shade(base, ring % 2 ? 0.92 : 1.08));
                m_p.drawPath(Draw::ellipse(c, r, r * 0.9, a));
            }
            QPainterPath lacunae;
            for (int k = 0; k < 12; ++k) {
                const double phi = rng.range(0, 2 * DetMath::pi);
                const double r = r0 * rng.range(0.35, 0.95);
                Draw::ellipse(lacunae, c + QPointF(DetMath::cos(phi), DetMath::sin(phi)) * r,
                              m_u * 0.35, m_u * 0.15, DetMath::cos(phi + 1.57),
                              DetMath::sin(phi + 1.57));
            }
            m_p.setBrush(QColor(0x5a, 0x30, 0x58, 210));
            m_p.drawPath(lacunae);
            m_p.setBrush(QColor(0xfb, 0xf2, 0xf6));
            m_p.drawPath(Draw::ellipse(c, r0 * 0.16, r0 * 0.15));
        }
    }
}

// Red cells as discs with a pale centre, drawn as plain fills (see GrossPainter::mottle).
void MicroPainter::blood(const QRectF& box, double density, Rng& rng)
{
    const double r = m_u * 0.55;
    const int n = std::min(maxItems, int(box.width() * box.height() * density / (r * r * 4.2)));
    QPainterPath discs;
    QPainterPath centres;
    for (int i = 0; i < n; ++i) {
        const QPointF c = rng.in(box);
        const double rr = r * rng.range(0.9, 1.08);
        const double a = rng.range(0, 3);
        const double squash = rng.range(0.9, 1.0);
        Draw::ellipseAt(discs, c, rr, rr * squash, a);
        Draw::ellipseAt(centres, c, rr * 0.5, rr * 0.5 * squash, a);
    }
    m_p.setPen(QPen(QColor(0xc0, 0x4c, 0x6a, 200), std::max(0.6, r * 0.12)));
    m_p.setBrush(QColor(0xe2, 0x7c, 0x94));
    m_p.drawPath(discs);
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(QColor(0xf2, 0xb6, 0xc2, 170));
    m_p.drawPath(centres);
}

void MicroPainter::leukocyte(QPointF c, double r, Rng& rng)
{
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(QColor(0xd6, 0xbc, 0xe0));
    m_p.drawPath(Draw::ellipse(c, r, r * 0.95));
    QPainterPath lobes;
    for (int k = 0; k < 3; ++k) {
        const double phi = 2.1 * k + rng.range(-0.3, 0.3);
        nucleus(lobes, c + QPointF(DetMath::cos(phi), DetMath::sin(phi)) * r * 0.38, r * 0.34,
                r * 0.26, phi);
    }
    m_p.setBrush(QColor(0x4e, 0x1f, 0x7c));
    m_p.drawPath(lobes);
}

void MicroPainter::neuron(const StructureShape& s, const QColor& base, Rng& rng)
{
    const double r = std::min(s.width, s.length) * 0.3;
    QPainterPath body;
    const int arms = 5;
    QList<QPointF> ring;
    for (int i = 0; i < arms * 2; ++i) {
        const double phi = DetMath::pi * i / arms + rng.range(-0.15, 0.15);
        const double rr = (i % 2 ? r * 0.8 : r * 2.1) * rng.range(0.8, 1.1);
        ring.append(s.centre + QPointF(DetMath::cos(phi), DetMath::sin(phi)) * rr);
    }
    Outline o;
    o.addRing(ring);
    body = o.path();
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(base);
    m_p.drawPath(body);
    QPainterPath nissl;
    const QRectF b = body.boundingRect();
    for (int i = 0; i < 160; ++i) {
        const QPointF c = rng.in(b);
        const double rx = rng.range(1, 2.5);
        Draw::ellipse(nissl, c, rx, rng.range(1, 2));
    }
    m_p.save();
    m_p.setClipPath(body, Qt::IntersectClip);
    m_p.setBrush(Draw::shade(base, 0.55, 200));
    m_p.drawPath(nissl);
    m_p.restore();
    m_p.setBrush(QColor(0xec, 0xd9, 0xee));
    m_p.drawPath(Draw::ellipse(s.centre, r * 0.55, r * 0.5));
    m_p.setBrush(QColor(0x30, 0x10, 0x50));
    m_p.drawPath(Draw::ellipse(s.centre + QPointF(r * 0.1, -r * 0.05), r * 0.15, r * 0.14));
}

void MicroPainter::acini(const QRectF& box, const QColor& base, Rng& rng)
{
    const double r0 = m_u * 3.2;
    for (double y = box.top(); y < box.bottom() + r0; y += r0 * 2.1) {
        for (double x = box.left(); x < box.right() + r0; x += r0 * 2.2) {
            const QPointF c = QPointF(x, y) + rng.offset(0.25 * r0, 0.25 * r0);
            m_p.setPen(QPen(Draw::shade(base, 0.7, 150), 1));
            m_p.setBrush(base);
            m_p.drawPath(Draw::ellipse(c, r0, r0 * 0.9, rng.range(0, 3)));
            QPainterPath nucl;
            for (int k = 0; k < 9; ++k) {
                const double phi = 2 * DetMath::pi * k / 9;
                nucleus(nucl, c + QPointF(DetMath::cos(phi), DetMath::sin(phi)) * r0 * 0.72,
                        m_u * 0.42, m_u * 0.34, phi);
            }
            m_p.setPen(Qt::NoPen);
            m_p.setBrush(Draw::alpha(m_hema, 230));
            m_p.drawPath(nucl);
            m_p.setBrush(QColor(0xfa, 0xee, 0xf4));
            m_p.drawPath(Draw::ellipse(c, r0 * 0.22, r0 * 0.2));
        }
    }
}

void MicroPainter::vesselSection(const StructureShape& s, const QColor& base, Rng& rng)
{
    const double rx = s.length * 0.5;
    const double ry = s.width * 0.5;
    const auto turned = [&](double f) {
        QPainterPath p;
        Draw::ellipse(p, s.centre, rx * f, ry * f, s.axis.x(), s.axis.y());
        return p;
    };
    for (int ring = 5; ring >= 1; --ring) {
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(Draw::shade(base, ring % 2 ? 0.9 : 1.06));
        m_p.drawPath(turned(0.55 + 0.09 * ring));
    }
    const QPainterPath lumen = turned(0.52);
    m_p.setBrush(QColor(0xfb, 0xf3, 0xf7));
    m_p.drawPath(lumen);
    m_p.save();
    m_p.setClipPath(lumen, Qt::IntersectClip);
    blood(lumen.boundingRect(), 0.3, rng);
    m_p.restore();
}

void MicroPainter::cilia(const QRectF& box, const QColor& base, Rng& rng)
{
    QPainterPath hairs;
    const double step = std::max(1.5, m_u * 0.18);
    for (double x = box.left(); x < box.right(); x += step) {
        hairs.moveTo(x, box.bottom());
        hairs.lineTo(x + rng.range(-0.3, 0.3) * box.height(), box.top());
    }
    m_p.setBrush(Qt::NoBrush);
    m_p.setPen(QPen(Draw::shade(base, 0.7, 170), std::max(0.6, m_u * 0.05)));
    m_p.drawPath(hairs);
}
