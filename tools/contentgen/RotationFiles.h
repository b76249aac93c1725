#pragma once

#include "Catalogue.h"

#include <QString>
#include <QStringList>

// A rotation folder: its rendered frames, layer by layer, and its full.xml.
class RotationFiles
{
public:
    static constexpr int views = 18;

    static QStringList frameNames(const RotationFolder& folder);
    // Error text, or nothing.
    static QString write(const QList<RotationFolder>& folders, const QString& root, int threads);
};
