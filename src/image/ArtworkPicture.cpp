/*
 * Turns the image references of an SVG into decoded pictures. resolveLink() maps a relative link
 * to a file beneath the content root, dataUriBytes() unpacks an embedded picture, and decode()
 * turns JPEG or PNG bytes into an image. Each reports failure by an empty result: an empty string,
 * no value or a null image.
 */
#include "ArtworkPicture.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QUrl>

namespace ArtworkPicture {
namespace {

bool hasScheme(const QString& href)
{
    // One letter before the colon is enough, so a drive path such as "C:/a.png" is refused along
    // with real schemes.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(href).hasMatch();
}

// Goes by the leading bytes, so a wrong file extension or declared MIME type does not matter.
QByteArray sniffFormat(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QByteArrayLiteral("png");
    return {};
}

} // namespace

QString resolveLink(const QString& href, const QString& svgFolder, const QString& contentRoot)
{
    // Decoded before the tests so that they see what the file lookup will see: "%2Fa.png" becomes
    // "/a.png" and is refused as absolute.
    const QString link = QUrl::fromPercentEncoding(href.trimmed().toUtf8());
    if (link.isEmpty() || contentRoot.isEmpty() || hasScheme(link) || link.startsWith(u'/') ||
        link.startsWith(u'#') || link.contains(u'\\'))
        return {};
    const QFileInfo target(QDir(svgFolder).absoluteFilePath(link));
    // Resolves ".." and symbolic links, so the comparison below is made on the file's real place;
    // it is empty for a missing file.
    const QString canonical = target.canonicalFilePath();
    if (canonical.isEmpty() || !target.isFile())
        return {};
    // The closing slash keeps siblings out: the root "/data/art" must not admit
    // "/data/artwork/a.png". The root is compared as given, so it has to be a canonical path
    // itself.
    const QString root = contentRoot.endsWith(u'/') ? contentRoot : contentRoot + u'/';
    return canonical.startsWith(root) ? canonical : QString();
}

bool isDataUri(const QString& href)
{
    return href.trimmed().startsWith(u"data:", Qt::CaseInsensitive);
}

std::optional<QByteArray> dataUriBytes(const QString& href)
{
    const QString uri = href.trimmed();
    const qsizetype comma = uri.indexOf(u',');
    if (!isDataUri(uri) || comma < 0)
        return std::nullopt;
    // Takes what lies between "data:" (5 characters) and the comma. In
    // "data:image/png;base64,AAAA" the comma is at 21, so 16 characters are taken and split into
    // "image/png" and "base64".
    const QStringList header = uri.mid(5, comma - 5).toLower().split(u';');
    const QString mime = header.first().trimmed();
    if (mime != u"image/jpeg" && mime != u"image/jpg" && mime != u"image/png")
        return std::nullopt;
    const QByteArray payload = uri.mid(comma + 1).toLatin1();
    if (header.contains(QStringLiteral("base64")))
        return QByteArray::fromBase64(payload);
    return QByteArray::fromPercentEncoding(payload);
}

QImage decode(const QByteArray& bytes)
{
    const QByteArray format = sniffFormat(bytes);
    if (format.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Qt's raster painting handles these two formats without converting on each draw, and an
    // opaque picture needs no blending.
    const QImage::Format fast =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return image.format() == fast ? image : image.convertToFormat(fast);
}

} // namespace ArtworkPicture
