#pragma once

#include "ContentFolder.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

// Small rotations written into a content folder: frames as JPEGs of one size, and their
// description file.
namespace RotationFixture {

// A JPEG of the size, its colour picked by the number so frames differ.
QByteArray jpeg(QSize size, int number);

// rotations/{name}/full.xml with the root attributes (written as given) and one img element per
// frame path.
void writeDescription(const ContentFolder& folder, const QString& name, const QString& attributes,
                      const QStringList& frames);

// frames JPEG files rotations/{name}/f{i}.jpg of the size and a description listing them;
// the frame paths, in order. Indices in missing are listed but not written.
QStringList writeRotation(const ContentFolder& folder, const QString& name,
                          const QString& attributes, int frames, QSize size = {180, 90},
                          const QList<int>& missing = {});

} // namespace RotationFixture
