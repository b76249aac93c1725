#pragma once

#include "Catalogue.h"
#include "Kind.h"
#include "PictureLayout.h"

#include <QImage>

// Draws the photograph or micrograph of one image from its layout.
class PicturePainter
{
public:
    static QImage paint(const ImageSpec& image, const PictureLayout& layout, Kind::Style style);
    static Kind::Style styleOf(const QString& mod);

private:
    static QColor specimenColor(const ImageSpec& image, Kind::Style style);
    static void finish(QImage& picture, bool dark, const QString& seed);
};
