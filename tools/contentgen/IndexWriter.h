#pragma once

#include "Catalogue.h"

#include <QByteArray>
#include <QStringList>

// The data and index files: image data files, the per-module structure indexes, the animation
// index, the rotation list and each rotation's description.
class IndexWriter
{
public:
    static QByteArray imageData(const ImageSpec& image);
    static QByteArray moduleIndex(const Catalogue& catalogue, const Module& module);
    static QByteArray animationIndex(const AnimationIndex& index);
    static QByteArray rotationList(const QList<RotationLink>& links);
    // ISO-8859-1 bytes, as rotation descriptions are stored.
    static QByteArray rotationDescription(const RotationFolder& folder, const QStringList& frames,
                                          int frameSize);
};
