#pragma once

#include "Catalogue.h"

#include <QImage>
#include <QString>

// Writes the picture files of the pack: each image's photograph, artwork and thumbnail, the
// module panel pictures and the check mark.
class PictureFiles
{
public:
    static constexpr int photoQuality = 72;
    static constexpr int thumbWidth = 67;
    static constexpr int thumbHeight = 48;

    // Error text, or nothing.
    static QString writeImage(const ImageSpec& image, const QString& root);
    static QString writePanel(const Catalogue& catalogue, const Module& module,
                              const QString& root);
    static QString writeCheckmark(const QString& root);
    static QString saveJpeg(const QImage& image, const QString& path, int quality);
    static QString saveFile(const QString& path, const QByteArray& bytes);
};
