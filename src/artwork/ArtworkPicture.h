#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <array>
#include <optional>

// The pictures an artwork links: where a link may lead, the bytes of an embedded picture, and
// decoding. Only JPEG and PNG are read; nothing outside the content folder is ever followed.
class ImageBuffers;

namespace ArtworkPicture {

// The canonical local path of a relative link that resolves inside contentRoot (a canonical
// path), or empty: absolute paths, URLs of any scheme, backslashes, escapes from the content
// folder (symbolic links included) and missing files all give empty.
QString resolveLink(const QString& href, const QString& svgFolder, const QString& contentRoot);

bool isDataUri(const QString& href);
// The bytes of a data: URI declared as JPEG or PNG; nothing for any other data: URI.
std::optional<QByteArray> dataUriBytes(const QString& href);

// libjpeg reduces a picture to M / 8 of its size while it decodes, M from 1 to 8.
static constexpr int JPEG_SCALE_DENOMINATOR = 8;
// The reductions that libjpeg-turbo's vector code decodes: any other M takes longer than the
// full decode (a 1000 x 750 photograph: 1.0 ms in full, 1.9 ms at 6/8, 0.6 ms at 4/8).
static constexpr std::array<int, 3> FAST_REDUCTIONS{1, 2, 4};

// A picture as decoded for showing: perhaps reduced, with what its full decode needs.
struct Decoded
{
    QImage image;
    QSize size;        // the picture's own size, the image's when it is not reduced
    QByteArray source; // the encoded picture, kept only while the image is reduced

    bool reduced() const { return !source.isEmpty(); }
};

// A JPEG or PNG picture, in a format that paints fast; a null image for anything else.
QImage decode(const QByteArray& bytes);
// The M of the smallest fast reduction M / 8 whose output still covers `picture` fitted, its
// aspect kept, into `box`: 8 (no reduction) when none covers it.
int reductionFor(QSize picture, QSizeF box);
// decode(), a plain colour JPEG reduced as reductionFor() says for the box (in device pixels)
// the picture is shown in at most; an empty box, or any other picture, decodes at full size.
// With buffers, a plain colour JPEG is decoded into one of theirs.
Decoded decodeToShow(const QByteArray& bytes, QSizeF box, ImageBuffers* buffers = nullptr);

} // namespace ArtworkPicture
