#pragma once

#include "Outline.h"

#include <QPointF>

// The drawn region of one structure and the points that its markers are taken from.
struct StructureShape
{
    Outline outline;
    QPointF centre;
    QPointF core;       // inside the region: where a straight leader ends
    QPointF end1;       // inside, at one end of the long axis (or the first of a pair)
    QPointF end2;       // the other end (or the second of a pair)
    QPointF axis{1, 0}; // unit vector along the long axis
    double length = 0;  // along the axis
    double width = 0;
    bool pair = false;
};
