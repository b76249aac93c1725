#pragma once

#include "Catalogue.h"
#include "PictureLayout.h"

#include <QByteArray>

// The artwork of one image as SVG: the photograph linked beside it, one hs_<id> group per
// structure (hotspot, label anchor, snap points) and the optional orientation inset.
class ArtworkWriter
{
public:
    static QByteArray write(const ImageSpec& image, const PictureLayout& layout);

private:
    static QString hotspot(const PlacedStructure& placed, bool dark);
    static QString inset(const ImageSpec& image, const PictureLayout& layout);
    static QString marker(const QString& id, const char* name, const QPointF& at);
};
