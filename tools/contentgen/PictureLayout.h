#pragma once

#include "Catalogue.h"
#include "Kind.h"
#include "StructureShape.h"

#include <QList>
#include <QRectF>
#include <QStringList>

class Rng;

// One structure as placed on its picture, with its label anchor and leader markers.
struct PlacedStructure
{
    const Structure* structure = nullptr;
    const Kind* kind = nullptr;
    StructureShape shape;
    bool labelLeft = true;
    QPointF snap;
    QPointF snap1;
    QPointF snap2;
    QPointF labelTopLeft;
    QStringList labelLines;
    double labelWidth = 0;
    double labelHeight = 0;
};

// Where everything of one picture goes: the specimen, each structure's region, the labels in
// the side columns and the orientation inset.
struct PictureLayout
{
    static constexpr double labelFontSize = 16;
    static constexpr double labelLineHeight = 19;
    static constexpr double labelAscent = 15;

    QRectF area;
    Outline specimen;
    QRectF inset;
    double magnification = 1; // cell size factor of micrographs
    bool micrograph = false;
    bool filled = false; // a section that fills the whole picture
    QList<PlacedStructure> structures;

    static PictureLayout make(const ImageSpec& image);
    // Most of the image's structures are bone, openings in bone or teeth: a bony specimen.
    static bool bony(const ImageSpec& image);
    static QStringList labelLines(const QString& name);
    static double textWidth(const QString& line);

private:
    // Gives the bottom of the last layer.
    double placeBands(const ImageSpec& image, const QList<int>& bands, double bottom, Rng& rng);
    void placeGrid(const ImageSpec& image, const QList<int>& items, const QRectF& region, Rng& rng);
    void placeLabels(const ImageSpec& image);
    void placeMarkers();
};
