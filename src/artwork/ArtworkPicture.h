#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

// The pictures an artwork links: where a link may lead, the bytes of an embedded picture, and
// decoding. Only JPEG and PNG are read; nothing outside the content folder is ever followed.
namespace ArtworkPicture {

// The canonical local path of a relative link that resolves inside contentRoot (a canonical
// path), or empty: absolute paths, URLs of any scheme, backslashes, escapes from the content
// folder (symbolic links included) and missing files all give empty.
QString resolveLink(const QString& href, const QString& svgFolder, const QString& contentRoot);

bool isDataUri(const QString& href);
// The bytes of a data: URI declared as JPEG or PNG; nothing for any other data: URI.
std::optional<QByteArray> dataUriBytes(const QString& href);

// A JPEG or PNG picture, in a format that paints fast; a null image for anything else.
QImage decode(const QByteArray& bytes);

} // namespace ArtworkPicture
