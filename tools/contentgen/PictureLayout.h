#pragma once

#include "Catalogue.h"
#include "Kind.h"
#include "SpecimenPlan.h"
#include "StructureShape.h"

#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>
#include <QTransform>
#include <optional>
#include <utility>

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
    QStringList labelLines; // of the anchor
    double labelWidth = 0;  // of the label as shown, in the artwork's units
    double labelHeight = 0;

    QList<QLineF> leaderStrokes() const;
    // Whether a stroke of this leader runs through the other's label.
    bool leaderCrosses(const PlacedStructure& other) const;
    bool leaderThrough(const QRectF& box) const;
};

// A line or opening drawn on the specimen, in the picture's pixels.
struct PlacedMark
{
    QPainterPath path;
    double width = 3;
    SpecimenPlan::Mark::Tone tone = SpecimenPlan::Mark::Tone::Groove;
};

// Where everything of one picture goes: the specimen, each structure's region, the labels in
// the side columns and the orientation inset.
struct PictureLayout
{
    // The anchor's text: as large as the viewer sets the label, so that its width is the
    // width the viewer wraps the label to.
    static constexpr double labelFontSize = 12;

    QRectF area;
    Outline specimen;
    QRectF inset;
    QRectF shownInset;        // where the viewer shows the inset, in the artwork's units
    double fit = 1;           // the artwork's scale in the viewer
    double magnification = 1; // cell size factor of micrographs
    bool micrograph = false;
    bool filled = false; // a section that fills the whole picture
    QList<PlacedStructure> structures;
    QTransform frame; // from the named outline's frame to the picture
    QList<PlacedMark> marks;

    static PictureLayout make(const ImageSpec& image);
    // Most of the image's structures are bone, openings in bone or teeth: a bony specimen.
    static bool bony(const ImageSpec& image);

private:
    QList<QPolygonF> m_edges; // the outlines of the specimen and its structures, flattened

    // Gives the bottom of the last layer.
    double placeBands(const ImageSpec& image, const QList<int>& bands, double bottom, Rng& rng);
    bool placeInLayer(int item, const QList<int>& bands, Rng& rng);
    void placeGrid(const ImageSpec& image, const QList<int>& items, const QRectF& region, Rng& rng);
    void arrangeLabels(const ImageSpec& image);
    void placeLabels(const ImageSpec& image);
    // Leaders through another label or the inset.
    int crossings() const;
    bool throughInset(const PlacedStructure& p) const;
    void fitLabel(PlacedStructure& p, double room) const;
    std::optional<std::pair<double, double>> reach(double top, double bottom) const;
    void placeMarkers();
    void addMarks(const SpecimenPlan& plan, double scale);
    // Structures that name a part of their specimen take its region as their shape.
    void shapeParts(const ImageSpec& image);
};
