/*
 * Turns image descriptions into the picture files on disk. For an image, one layout feeds both the
 * painter and the artwork writer, so photo and SVG agree, and the thumbnail is reduced from the
 * painted photo. A module's panel picture is built from structures borrowed from its images and
 * darkened where text will lie. Each writer returns an empty string on success or a message naming
 * the path. The target folders must already exist, as opening a file for writing does not create
 * them.
 */
#include "PictureFiles.h"

#include "ArtworkWriter.h"
#include "PanelLayout.h"
#include "PictureLayout.h"
#include "PicturePainter.h"

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// Area-averaging reduction; done here because Qt's smooth scaling hands large pictures to its
// shared thread pool, which the parallel picture jobs would queue on.
QImage shrink(const QImage& src, int tw, int th)
{
    QImage out(tw, th, QImage::Format_RGB32);
    const double sx = double(src.width()) / tw;
    const double sy = double(src.height()) / th;
    for (int y = 0; y < th; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const double y0 = y * sy, y1 = y0 + sy;
        for (int x = 0; x < tw; ++x) {
            const double x0 = x * sx, x1 = x0 + sx;
            // Each source pixel counts by the part of it the target pixel covers. Reducing 10
            // columns to 4 makes column 1 span 2.5 to 5, so pixel 2 counts half and pixels 3 and 4
            // fully. Dividing by total evens out cut-off edges.
            double r = 0, g = 0, b = 0, total = 0;
            for (int j = int(y0); j < y1 && j < src.height(); ++j) {
                const double wy = std::min(y1, j + 1.0) - std::max(y0, double(j));
                const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(j));
                for (int i = int(x0); i < x1 && i < src.width(); ++i) {
                    const double w = wy * (std::min(x1, i + 1.0) - std::max(x0, double(i)));
                    r += qRed(in[i]) * w;
                    g += qGreen(in[i]) * w;
                    b += qBlue(in[i]) * w;
                    total += w;
                }
            }
            line[x] = qRgb(int(r / total + 0.5), int(g / total + 0.5), int(b / total + 0.5));
        }
    }
    return out;
}

// The sRGB curve to linear light, where brightness can be scaled in proportion; encoded is its
// inverse, rounded and clamped to a byte.
double linear(int v)
{
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int encoded(double v)
{
    const double c = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return std::clamp(int(c * 255 + 0.5), 0, 255);
}

// Where the home page sets the module's texts over its picture, in the panel's units.
QList<QRectF> panelTextAreas(const Module& module)
{
    // Separators become empty entries ahead of the systems, so they take their place in the layout
    // and move the texts after them.
    QList<PanelLayout::Entry> entries;
    for (int i = 0; i < module.separators; ++i)
        entries.append(PanelLayout::Entry{});
    for (const System& system : module.systems) {
        PanelLayout::Entry entry{system.title, {}};
        for (const Entry& region : system.regions)
            entry.regions.append(region.title);
        entries.append(entry);
    }
    QRectF block;
    QRectF title;
    for (const PanelLayout::Text& text : PanelLayout::texts(module.title, entries, module.footnote))
        (text.role == PanelLayout::Text::Role::Title ? title : block) |= text.rect;
    // Title and block stay two areas, so the picture between them is not darkened as one big
    // rectangle. An area without text is empty and is skipped by darkenUnder.
    return {block, title};
}

// Darkens the picture under the texts until white text stands out from it, fading out
// around them.
void darkenUnder(QImage& picture, const QList<QRectF>& areas)
{
    constexpr double target = 0.055; // luminance: white text on it reads at 9 : 1
    constexpr double feather = 22;
    const double sx = picture.width() / PanelLayout::WIDTH;
    const double sy = picture.height() / PanelLayout::HEIGHT;
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QPointF at(x / sx, y / sy);
            double weight = 0;
            for (const QRectF& area : areas) {
                if (area.isEmpty())
                    continue;
                const QRectF core = area.adjusted(-8, -6, 8, 6);
                // Zero inside the widened area, otherwise the distance to its nearest edge or
                // corner. At 11 units the weight is 0.5, at 22 it is 0.
                const double dx = std::max({core.left() - at.x(), 0.0, at.x() - core.right()});
                const double dy = std::max({core.top() - at.y(), 0.0, at.y() - core.bottom()});
                const double d = std::sqrt(dx * dx + dy * dy);
                weight = std::max(weight, 1 - std::min(1.0, d / feather));
            }
            if (weight <= 0)
                continue;
            const QRgb px = line[x];
            const double r = linear(qRed(px)), g = linear(qGreen(px)), b = linear(qBlue(px));
            const double lum = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            // Pixels already dark enough keep f at 1 and do not change. A luminance of 0.22 gives
            // f = 0.25; at weight 0.5 that makes k 0.625. Scaling the three channels alike keeps
            // the hue.
            const double f = lum > target ? target / lum : 1.0;
            const double k = 1 - weight * (1 - f);
            line[x] = qRgb(encoded(r * k), encoded(g * k), encoded(b * k));
        }
    }
}

} // namespace

QString PictureFiles::saveJpeg(const QImage& image, const QString& path, int quality)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(quality);
    writer.setOptimizedWrite(true);
    // The two-argument arg fills both places at once, so a percent sign in the path is not taken
    // for a place marker.
    if (!writer.write(image))
        return QStringLiteral("%1: %2").arg(path, writer.errorString());
    return {};
}

QString PictureFiles::saveFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure too, not just a file that won't open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    return {};
}

QString PictureFiles::writeImage(const ImageSpec& image, const QString& root)
{
    const PictureLayout layout = PictureLayout::make(image);
    const QImage photo = PicturePainter::paint(image, layout, PicturePainter::styleOf(image.mod));
    // The first error ends the work: later files are not written, and those already saved stay.
    QString error = saveJpeg(
        photo, root + QStringLiteral("/images/") + image.id + QStringLiteral(".jpg"), photoQuality);
    if (error.isEmpty())
        error = saveFile(root + QStringLiteral("/images/") + image.id + QStringLiteral(".svg"),
                         ArtworkWriter::write(image, layout));
    if (error.isEmpty()) {
        const QImage thumb = shrink(photo, thumbWidth, thumbHeight);
        error = saveJpeg(thumb,
                         root + QStringLiteral("/thumb/") + image.id + QStringLiteral(".jpg"), 85);
    }
    return error;
}

QString PictureFiles::writePanel(const Catalogue& catalogue, const Module& module,
                                 const QString& root)
{
    // A made-up image that goes through the same layout and painter as a real one, but gets no SVG
    // or thumbnail.
    ImageSpec panel;
    panel.id = QStringLiteral("panel_") + module.id;
    panel.mod = module.id;
    panel.specimen = panel.id;
    panel.width = 360;
    panel.height = 720;
    panel.fullFrame = true;
    panel.darkBackground = module.id == QLatin1String("A");
    // The structures of the module's first images, laid out anew over the tall picture.
    for (const QString& id : catalogue.imageOrder) {
        const ImageSpec& image = catalogue.image(id);
        if (image.mod != module.id)
            continue;
        // Takes the first 7 structures in catalogue order. The outer loop still runs on
        // afterwards, because ground and mag may have to come from a later image.
        for (const Structure& s : image.structures) {
            if (panel.structures.size() < 7)
                panel.structures.append(s);
        }
        if (panel.ground.isEmpty())
            panel.ground = image.ground;
        if (panel.mag.isEmpty())
            panel.mag = image.mag;
    }
    const PictureLayout layout = PictureLayout::make(panel);
    QImage picture = PicturePainter::paint(panel, layout, PicturePainter::styleOf(module.id));
    darkenUnder(picture, panelTextAreas(module));
    return saveJpeg(picture,
                    root + QStringLiteral("/images/ui/") + module.id + QStringLiteral(".jpg"), 80);
}

QString PictureFiles::writeCheckmark(const QString& root)
{
    // JPEG has no transparency, so the mark is drawn on solid white.
    QImage mark(15, 15, QImage::Format_RGB32);
    mark.fill(Qt::white);
    QPainter p(&mark);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tick;
    tick.moveTo(2.5, 8);
    tick.lineTo(6, 11.5);
    tick.lineTo(12.5, 3.5);
    p.setPen(QPen(QColor(0x00, 0x99, 0x00), 2.6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(tick);
    // Painting must end before the image is read for saving.
    p.end();
    return saveJpeg(mark, root + QStringLiteral("/thumb/Checkmark15x15.jpg"), 90);
}
