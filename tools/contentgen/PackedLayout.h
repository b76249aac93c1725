#pragma once

#include "Catalogue.h"
#include "Outline.h"

#include <QList>
#include <QRectF>

struct PlacedStructure;
class Rng;

// Lays the structures of a dissection, a bone or a model out as neighbouring regions that
// fill the specimen, as they lie in a real specimen: each structure's region is a cell of a
// weighted, stretched Voronoi partition (long along a shared grain for muscles, long and thin
// for vessels and nerves), cells of unlabelled tissue lie between them, and a narrow groove
// separates every region from the next. Openings and small landmarks sit inside their cells
// as small rounded shapes.
class PackedLayout
{
public:
    // Sets shape and label side of every structure; the specimen outline bounds them all.
    static void place(const ImageSpec& image, const Outline& specimen, const QRectF& area,
                      QList<PlacedStructure>& structures, Rng& rng);
};
