#pragma once

#include "Kind.h"
#include "StructureShape.h"

#include <QRectF>

class Rng;

// Organic outlines fitted into a cell of the layout: bones with heads, spindle-shaped muscles,
// lobed organs, bent tubes, paired structures and layers of tissue.
class ShapeMaker
{
public:
    // A shape of the kind's class inside the cell. vertical makes the long axis upright (a
    // bracket leader spans it); pair makes two parts, one above the other.
    static StructureShape inCell(Kind::Shape shape, const QRectF& cell, bool vertical, bool pair,
                                 Rng& rng);
    // A layer across [left, right] between two wavy boundaries.
    static StructureShape band(double left, double right, const QList<QPointF>& top,
                               const QList<QPointF>& bottom);
    // The boundary under an epidermis at height y: papillae of connective tissue, about period
    // apart, rising up to height into the epithelium.
    static QList<QPointF> papillae(double left, double right, double y, double height,
                                   double period, Rng& rng);
    // The height of a boundary, a line running left to right, at x.
    static double heightAt(const QList<QPointF>& line, double x);
    // A wavy boundary at height y across [left, right].
    static QList<QPointF> waveLine(double left, double right, double y, double amplitude, Rng& rng);

private:
    static StructureShape profile(Kind::Shape shape, const QRectF& cell, double angle, Rng& rng);
    static StructureShape tube(const QRectF& cell, bool vertical, Rng& rng);
};
