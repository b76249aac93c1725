/*
 * Builds an SVG document as one string: the linked photo, then a group for each placed structure,
 * then the inset if the layout has one. SVG paints in document order, so this sequence puts the
 * hotspots over the photo and the inset over both. Positions come ready-made from PictureLayout in
 * picture pixels, which the viewBox matches one to one. Element ids are built from structure ids,
 * so these must be unique within the image.
 */
#include "ArtworkWriter.h"

#include "ViewerGeometry.h"
#include "XmlText.h"

#include <QTransform>

namespace {

// One decimal is kept, so 12.34 becomes "12.3". QString::number ignores the user's locale and
// writes a point, as SVG needs.
QString num(double v)
{
    return QString::number(v, 'f', 1);
}

} // namespace

QByteArray ArtworkWriter::write(const ImageSpec& image, const PictureLayout& layout)
{
    const QString w = QString::number(image.width);
    const QString h = QString::number(image.height);
    QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    svg += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                          "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\"") +
           XmlText::attr("width", w) + XmlText::attr("height", h) +
           XmlText::attr("viewBox", QStringLiteral("0 0 ") + w + QLatin1Char(' ') + h) +
           QStringLiteral(">\n");
    svg += QStringLiteral("  <image id=\"photo\" x=\"0\" y=\"0\"") + XmlText::attr("width", w) +
           XmlText::attr("height", h) +
           XmlText::attr("xlink:href", image.id + QStringLiteral(".jpg")) + QStringLiteral("/>\n");
    for (const PlacedStructure& placed : layout.structures)
        svg += hotspot(placed, image.darkBackground);
    if (!layout.inset.isNull())
        svg += inset(image, layout);
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

// The id is made unique by the group's id, while data-name repeats the bare name in each group:
// "hs_05" and "snap_point" give the id "hs_05_snap_point".
QString ArtworkWriter::marker(const QString& id, const char* name, const QPointF& at)
{
    return QStringLiteral("    <circle") +
           XmlText::attr("id", id + QLatin1Char('_') + QLatin1String(name)) +
           XmlText::attr("data-name", QLatin1String(name)) + XmlText::attr("cx", num(at.x())) +
           XmlText::attr("cy", num(at.y())) + QStringLiteral(" r=\"3\" fill=\"#ff3300\"/>\n");
}

QString ArtworkWriter::hotspot(const PlacedStructure& placed, bool dark)
{
    const QString id = QStringLiteral("hs_") + placed.structure->id;
    QString g = QStringLiteral("  <g") + XmlText::attr("id", id) + QStringLiteral(">\n");
    g += QStringLiteral("    <path") + XmlText::attr("id", id + QStringLiteral("_hotspot")) +
         QStringLiteral(" data-name=\"hotspot\" fill=\"#99ccff\"") +
         XmlText::attr("d", placed.shape.outline.svgData()) + QStringLiteral("/>\n");
    const bool multi = placed.labelLines.size() > 1;
    // SVG places text by its baseline, but the layout gives the label's top-left corner, so the
    // font's ascent is added to y.
    const double ascent = ViewerGeometry::ASCENT * PictureLayout::labelFontSize;
    g += QStringLiteral("    <text") + XmlText::attr("id", id + QStringLiteral("_label")) +
         QStringLiteral(" data-name=\"label_tf\"") +
         (multi ? QStringLiteral(" data-multiline=\"true\"") : QString()) +
         XmlText::attr("x", num(placed.labelTopLeft.x())) +
         XmlText::attr("y", num(placed.labelTopLeft.y() + ascent)) +
         QStringLiteral(" font-family=\"Verdana\"") +
         XmlText::attr("font-size", QString::number(PictureLayout::labelFontSize)) +
         QStringLiteral(" font-weight=\"bold\"") +
         XmlText::attr("fill", dark ? QStringLiteral("#ecf9f8") : QStringLiteral("#336666")) +
         QLatin1Char('>');
    if (multi) {
        // The renderer sets tspans on one line: the anchor holds the widest line alone, so
        // that its width is the width the viewer wraps the label to.
        QString widest;
        // Width is judged by the number of characters, not measured, and on a tie the earlier line
        // stays. Of "left" and "lower lobe" only "lower lobe" is written.
        for (const QString& line : placed.labelLines) {
            if (line.size() > widest.size())
                widest = line;
        }
        g += XmlText::escape(widest);
    } else {
        // value(0) gives an empty string when there are no lines, so a structure without a label
        // still gets its text element.
        g += XmlText::escape(placed.labelLines.value(0));
    }
    g += QStringLiteral("</text>\n");
    g += marker(id, "snap_point", placed.snap);
    // Structures whose llt is "1" or "2" get two more snap points; for other values snap1 and
    // snap2 are not written.
    if (placed.structure->llt == QLatin1String("1") ||
        placed.structure->llt == QLatin1String("2")) {
        g += marker(id, "snap_point01", placed.snap1);
        g += marker(id, "snap_point02", placed.snap2);
    }
    g += QStringLiteral("  </g>\n");
    return g;
}

// A small sketch of the whole specimen with the shown detail framed.
QString ArtworkWriter::inset(const ImageSpec& image, const PictureLayout& layout)
{
    const QRectF box = layout.inset;
    const QRectF specimen = layout.specimen.bounds();
    // The smaller ratio fits the whole outline with at least 8 pixels free on each side and keeps
    // its proportions. A box of 216 x 166 and a specimen of 1000 x 600 give 0.2 and 0.25, so s is
    // 0.2 and the sketch measures 200 x 120. The specimen's bounds must have a width and a height.
    const double s =
        std::min((box.width() - 16) / specimen.width(), (box.height() - 16) / specimen.height());
    QTransform t;
    // QTransform applies the last call to a point first: the specimen's centre moves to the
    // origin, the scale follows, and the result moves to the box's centre. In another order the
    // sketch would land off centre.
    t.translate(box.center().x(), box.center().y());
    t.scale(s, s);
    t.translate(-specimen.center().x(), -specimen.center().y());
    Outline sketch;
    QList<QPointF> ring;
    const QList<QPointF> samples = layout.specimen.samples();
    for (const QPointF& p : samples)
        ring.append(t.map(p));
    sketch.addRing(ring);
    // The frame is a fixed share of the area: 30% is cut from the left, 20% from the right, 25%
    // from the top and 35% from the bottom. An area of 1000 x 600 leaves 500 x 240, which is then
    // scaled like the sketch.
    const QRectF detail =
        t.mapRect(layout.area.adjusted(layout.area.width() * 0.3, layout.area.height() * 0.25,
                                       -layout.area.width() * 0.2, -layout.area.height() * 0.35));
    const bool dark = image.darkBackground;
    QString g = QStringLiteral("  <g id=\"thumbnail\">\n");
    // The frame is stroked inside the filled box, so the item's top-left corner is the box's
    // whether or not a reader counts strokes into bounds.
    g += QStringLiteral("    <rect") + XmlText::attr("x", num(box.x())) +
         XmlText::attr("y", num(box.y())) + XmlText::attr("width", num(box.width())) +
         XmlText::attr("height", num(box.height())) +
         XmlText::attr("fill", dark ? QStringLiteral("#1a1a1a") : QStringLiteral("#f4f4f4")) +
         QStringLiteral("/>\n");
    // A stroke of 2 reaches 1 pixel to either side of its path, hence the shift by 1 and the size
    // less 2.
    g += QStringLiteral("    <rect") + XmlText::attr("x", num(box.x() + 1)) +
         XmlText::attr("y", num(box.y() + 1)) + XmlText::attr("width", num(box.width() - 2)) +
         XmlText::attr("height", num(box.height() - 2)) +
         QStringLiteral(" fill=\"none\" stroke=\"#41bfbf\" stroke-width=\"2\"/>\n");
    g += QStringLiteral("    <path") + XmlText::attr("d", sketch.svgData()) +
         XmlText::attr("fill", dark ? QStringLiteral("#8a6a55") : QStringLiteral("#d9b8a8")) +
         QStringLiteral(" stroke=\"#5a4035\" stroke-width=\"1\"/>\n");
    // The detail frame comes last so that the sketch's fill does not cover it.
    g += QStringLiteral("    <rect") + XmlText::attr("x", num(detail.x())) +
         XmlText::attr("y", num(detail.y())) + XmlText::attr("width", num(detail.width())) +
         XmlText::attr("height", num(detail.height())) +
         QStringLiteral(" fill=\"none\" stroke=\"#ff2020\" stroke-width=\"2\"/>\n");
    g += QStringLiteral("  </g>\n");
    return g;
}
