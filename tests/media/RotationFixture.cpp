/*
 * Builds rotations for tests: one-colour JPEG frames and the XML description that lists them, both
 * written through the content folder.
 */
#include "RotationFixture.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

namespace RotationFixture {

QByteArray jpeg(QSize size, int number)
{
    QImage image(size, QImage::Format_RGB32);
    // Hues go round the colour circle in steps of 37: frame 1 has hue 37, frame 10 has 370 % 360 =
    // 10.
    image.fill(QColor::fromHsv((number * 37) % 360, 160, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

void writeDescription(const ContentFolder& folder, const QString& name, const QString& attributes,
                      const QStringList& frames)
{
    // Attributes go in unescaped, so the caller supplies valid XML; frame paths are escaped below.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<vr %1>\n")
                      .arg(attributes);
    for (const QString& frame : frames)
        xml += QStringLiteral("  <img src=\"%1\" width=\"500\" height=\"500\"/>\n")
                   .arg(frame.toHtmlEscaped());
    xml += QStringLiteral("</vr>\n");
    // The bytes must be Latin-1 to match the declared encoding.
    folder.write(QStringLiteral("rotations/%1/full.xml").arg(name), xml.toLatin1());
}

QStringList writeRotation(const ContentFolder& folder, const QString& name,
                          const QString& attributes, int frames, QSize size,
                          const QList<int>& missing)
{
    QStringList paths;
    for (int i = 0; i < frames; ++i) {
        const QString path = QStringLiteral("rotations/%1/f%2.jpg").arg(name).arg(i);
        if (!missing.contains(i))
            folder.write(path, jpeg(size, i));
        // Missing frames are listed too, so indices stay aligned.
        paths << path;
    }
    writeDescription(folder, name, attributes, paths);
    return paths;
}

} // namespace RotationFixture
