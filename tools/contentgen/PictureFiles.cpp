#include "PictureFiles.h"

#include "ArtworkWriter.h"
#include "PictureLayout.h"
#include "PicturePainter.h"

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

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

} // namespace

QString PictureFiles::saveJpeg(const QImage& image, const QString& path, int quality)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(quality);
    writer.setOptimizedWrite(true);
    if (!writer.write(image))
        return QStringLiteral("%1: %2").arg(path, writer.errorString());
    return {};
}

QString PictureFiles::saveFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    return {};
}

QString PictureFiles::writeImage(const ImageSpec& image, const QString& root)
{
    const PictureLayout layout = PictureLayout::make(image);
    const QImage photo = PicturePainter::paint(image, layout, PicturePainter::styleOf(image.mod));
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
    const QImage picture = PicturePainter::paint(panel, layout, PicturePainter::styleOf(module.id));
    return saveJpeg(picture,
                    root + QStringLiteral("/images/ui/") + module.id + QStringLiteral(".jpg"), 80);
}

QString PictureFiles::writeCheckmark(const QString& root)
{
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
    p.end();
    return saveJpeg(mark, root + QStringLiteral("/thumb/Checkmark15x15.jpg"), 90);
}
