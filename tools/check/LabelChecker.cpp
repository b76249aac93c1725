/*
 * Computes where each hotspot's label and leader lines land in the viewer's image area and reports
 * collisions, overruns and poor contrast. place() reads anchor and markers from the artwork in its
 * own units and multiplies positions by m_scale, while label widths and heights stay in screen
 * pixels. check() places the labels first and compares them afterwards, because each one is tested
 * against the others. For contrast, toPhoto() leads back from the image area through artwork units
 * to pixels of the photo.
 */
#include "LabelChecker.h"

#include "Contrast.h"
#include "TextWidths.h"
#include "ViewerGeometry.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

namespace {

const QColor DARK_SCHEME_TEXT(0xec, 0xf9, 0xf8);
const QColor LIGHT_SCHEME_TEXT(0x33, 0x66, 0x66);

double number(const QDomElement& e, const char* name)
{
    // A missing or unreadable attribute counts as 0.
    return e.attribute(QLatin1String(name)).toDouble();
}

// The centre of a marker's bounding box: a circle or a rectangle.
std::optional<QPointF> markerCentre(const QDomElement& marker)
{
    if (marker.isNull())
        return std::nullopt;
    if (marker.tagName() == QLatin1String("circle") || marker.tagName() == QLatin1String("ellipse"))
        return QPointF(number(marker, "cx"), number(marker, "cy"));
    if (marker.tagName() == QLatin1String("rect"))
        return QPointF(number(marker, "x") + number(marker, "width") / 2,
                       number(marker, "y") + number(marker, "height") / 2);
    return std::nullopt;
}

QStringList textLines(const QDomElement& text)
{
    QStringList lines;
    for (QDomElement span = text.firstChildElement(QStringLiteral("tspan")); !span.isNull();
         span = span.nextSiblingElement(QStringLiteral("tspan")))
        lines.append(span.text());
    if (lines.isEmpty())
        lines.append(text.text());
    return lines;
}

double labelWidth(const QString& text)
{
    return TextWidths::width(text, TextWidths::Face::Label);
}

bool crosses(const QLineF& line, const QRectF& rect)
{
    // Checked first because a line lying wholly inside the rectangle meets none of its edges.
    if (rect.contains(line.p1()) || rect.contains(line.p2()))
        return true;
    const QLineF edges[] = {{rect.topLeft(), rect.topRight()},
                            {rect.topRight(), rect.bottomRight()},
                            {rect.bottomRight(), rect.bottomLeft()},
                            {rect.bottomLeft(), rect.topLeft()}};
    for (const QLineF& edge : edges) {
        if (line.intersects(edge, nullptr) == QLineF::BoundedIntersection)
            return true;
    }
    return false;
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

LabelChecker::LabelChecker(const QDomElement& artwork, const QImage& photo, const QRectF& photoRect,
                           bool dark, const ViewerGeometry& viewer)
    : m_tree(artwork)
    , m_photo(photo.convertToFormat(QImage::Format_RGB32))
    , m_photoRect(photoRect)
    , m_dark(dark)
    , m_viewer(viewer)
{
    QSizeF natural(number(artwork, "width"), number(artwork, "height"));
    const QStringList box =
        artwork.attribute(QStringLiteral("viewBox")).simplified().split(QLatin1Char(' '));
    // The viewBox size takes precedence over width and height. It is read only when spaces
    // separate its four numbers; otherwise the attributes stand.
    if (box.size() == 4)
        natural = QSizeF(box.at(2).toDouble(), box.at(3).toDouble());
    // Guards the divisions in fit(); without a positive size m_scale stays 1. In the default image
    // area of 742 x 538 an artwork of 1484 x 1076 gets 0.5.
    if (natural.width() > 0 && natural.height() > 0)
        m_scale = m_viewer.fit(natural.width(), natural.height());
}

QRectF LabelChecker::toPhoto(const QRectF& shown) const
{
    // Size is divided as well as position, since a label covers more of the artwork the smaller
    // the artwork is shown: at scale 0.5 a label 100 wide covers 200 units.
    const QRectF artwork(shown.topLeft() / m_scale, shown.size() / m_scale);
    // An empty rectangle holds no pixels, so Contrast::under() returns 21 and no contrast problem
    // is reported.
    if (m_photoRect.isEmpty() || m_photo.isNull())
        return {};
    const double sx = m_photo.width() / m_photoRect.width();
    const double sy = m_photo.height() / m_photoRect.height();
    return {(artwork.x() - m_photoRect.x()) * sx, (artwork.y() - m_photoRect.y()) * sy,
            artwork.width() * sx, artwork.height() * sy};
}

QRectF LabelChecker::insetRect() const
{
    const QDomElement inset = m_tree.item(QStringLiteral("thumbnail"));
    if (inset.isNull())
        return {};
    QRectF bounds;
    for (QDomElement e = inset.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("rect") || e.tagName() == QLatin1String("image"))
            bounds |=
                QRectF(number(e, "x"), number(e, "y"), number(e, "width"), number(e, "height"));
    }
    if (bounds.isEmpty())
        return {};
    // The position of the bounds only picks the corner; their size goes in unscaled, as m_scale
    // does not apply to the inset.
    return m_viewer.inset(bounds);
}

std::optional<LabelChecker::Label> LabelChecker::place(const Hotspot& hotspot) const
{
    const QDomElement item = m_tree.item(QStringLiteral("hs_") + hotspot.id);
    const QDomElement text = ArtworkTree::part(item, QStringLiteral("label_tf"));
    const std::optional<QPointF> snap =
        markerCentre(ArtworkTree::part(item, QStringLiteral("snap_point")));
    // Such a hotspot is left out of check() altogether: it brings no problem of its own and is no
    // obstacle for other labels.
    if (text.isNull() || !snap)
        return std::nullopt;
    const double size =
        text.hasAttribute(QStringLiteral("font-size")) ? number(text, "font-size") : 16;
    // Moves from the baseline to the top of the text: at y 100 and size 16 the top is 100 - 14.88
    // = 85.12.
    const QPointF anchor(number(text, "x"), number(text, "y") - size * ViewerGeometry::ASCENT);
    double width = labelWidth(hotspot.name);
    double height = TextWidths::LABEL_LINE_HEIGHT;
    if (text.attribute(QStringLiteral("data-multiline")) == QLatin1String("true")) {
        // The anchor's own width, as the renderer sets its text: tspans all on one line.
        const double anchorWidth =
            labelWidth(textLines(text).join(QString())) / TextWidths::SPARE * size / 12;
        const QStringList lines = TextWidths::wrap(
            hotspot.name, anchorWidth + ViewerGeometry::MULTILINE_EXTRA, TextWidths::Face::Label);
        // One line of 14 stays below 25 and keeps the unwrapped width; two lines make 28 and take
        // the widest line's width instead.
        if (lines.size() * TextWidths::LABEL_LINE_HEIGHT >= ViewerGeometry::ONE_LINE_HEIGHT) {
            width = 0;
            for (const QString& line : lines)
                width = std::max(width, labelWidth(line));
            height = lines.size() * TextWidths::LABEL_LINE_HEIGHT;
        }
    }
    if (hotspot.animated)
        width += ViewerGeometry::ICON_ROOM;
    Label label;
    label.hotspot = &hotspot;
    label.rect = QRectF(anchor * m_scale, QSizeF(width, height));
    const QPointF s = *snap * m_scale;
    const QPointF centre(std::round(label.rect.center().x()), std::round(label.rect.center().y()));
    label.strokes.append({s, centre});
    const std::optional<QPointF> end1 =
        markerCentre(ArtworkTree::part(item, QStringLiteral("snap_point01")));
    const std::optional<QPointF> end2 =
        markerCentre(ArtworkTree::part(item, QStringLiteral("snap_point02")));
    // Both ends are needed; lacking one, or with another leader value, only the stroke to the
    // label remains.
    if ((hotspot.leader == QLatin1String("1") || hotspot.leader == QLatin1String("2")) && end1 &&
        end2) {
        const QPointF a = *end1 * m_scale, b = *end2 * m_scale;
        // Leader 2 runs straight from each end to the snap point; leader 1 uses horizontal and
        // vertical strokes only.
        if (hotspot.leader == QLatin1String("2")) {
            label.strokes.append({a, s});
            label.strokes.append({b, s});
        } else if ((s.y() > a.y() && s.y() < b.y()) || (s.y() < a.y() && s.y() > b.y())) {
            // The snap point lies strictly between the ends in height, so the upright runs through
            // it. With s (50,40), a (10,20) and b (80,60) the strokes follow y 20 and y 60 to x
            // 50, joined by an upright from 60 to 20.
            label.strokes.append({a, {s.x(), a.y()}});
            label.strokes.append({b, {s.x(), b.y()}});
            label.strokes.append({{s.x(), b.y()}, {s.x(), a.y()}});
        } else {
            // The snap point is level with an end or beyond both, so the horizontals run at its
            // height and an upright leads on to each end.
            label.strokes.append({s, {a.x(), s.y()}});
            label.strokes.append({s, {b.x(), s.y()}});
            label.strokes.append({{a.x(), s.y()}, a});
            label.strokes.append({{b.x(), s.y()}, b});
        }
    }
    return label;
}

QStringList LabelChecker::check(const QList<Hotspot>& hotspots, bool insetShown) const
{
    QList<Label> labels;
    for (const Hotspot& hotspot : hotspots) {
        // Label keeps a pointer to the hotspot, valid here because the caller's list outlives
        // labels.
        if (const std::optional<Label> label = place(hotspot))
            labels.append(*label);
    }
    const auto name = [](const Label& label) {
        return QStringLiteral("hs_") + label.hotspot->id + QLatin1Char(' ') +
               quoted(label.hotspot->name);
    };
    const QRectF area(0, 0, m_viewer.imageWidth(), m_viewer.imageHeight());
    const QRectF inset = insetShown ? insetRect() : QRectF();
    const QColor text = m_dark ? DARK_SCHEME_TEXT : LIGHT_SCHEME_TEXT;
    const QColor ground = m_dark ? Qt::black : Qt::white;
    QStringList problems;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const Label& label = labels.at(i);
        if (!area.contains(label.rect))
            problems.append(name(label) +
                            QStringLiteral(": label reaches outside the image area at the "
                                           "fitted size (%1 x %2)")
                                .arg(m_viewer.imageWidth())
                                .arg(m_viewer.imageHeight()));
        if (!inset.isNull() && inset.intersects(label.rect))
            problems.append(name(label) +
                            QStringLiteral(": label lies under the orientation inset"));
        const bool throughInset =
            !inset.isNull() &&
            std::any_of(label.strokes.cbegin(), label.strokes.cend(), [&](const auto& stroke) {
                return crosses(QLineF(stroke.first, stroke.second), inset);
            });
        if (throughInset)
            problems.append(name(label) +
                            QStringLiteral(": leader line crosses the orientation inset"));
        // Overlap is mutual, so starting after i reports each pair once.
        for (qsizetype j = i + 1; j < labels.size(); ++j) {
            if (label.rect.intersects(labels.at(j).rect))
                problems.append(name(label) + QStringLiteral(": label overlaps the label of ") +
                                name(labels.at(j)));
        }
        // Crossing is one-sided, so every other label is tested. The label itself is skipped
        // because its first stroke ends at its own centre.
        for (qsizetype j = 0; j < labels.size(); ++j) {
            if (j == i)
                continue;
            // A hair's breadth of overlap at a corner is not a crossing.
            const QRectF other = labels.at(j).rect.adjusted(1, 1, -1, -1);
            const bool crossing =
                std::any_of(label.strokes.cbegin(), label.strokes.cend(), [&](const auto& stroke) {
                    return crosses(QLineF(stroke.first, stroke.second), other);
                });
            if (crossing)
                problems.append(name(label) +
                                QStringLiteral(": leader line crosses the label of ") +
                                name(labels.at(j)));
        }
        // ground stands in for pixels beyond the photo. The lowest tenth of the ratios is
        // disregarded: of 200 pixels, the 21st lowest decides.
        const double c = Contrast::under(m_photo, toPhoto(label.rect), text, ground);
        if (c < Contrast::MINIMUM)
            problems.append(name(label) + QStringLiteral(": label text has contrast ") +
                            Contrast::text(c) +
                            QStringLiteral(" against the picture beneath, under 4.5:1"));
    }
    return problems;
}
