#pragma once

#include "ArtworkTree.h"
#include "ViewerGeometry.h"

#include <QColor>
#include <QDomElement>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>

// Whether a student can read the labels of one artwork as the viewer sets them at the
// fitted size of the stage: every label inside the image area, clear of the orientation inset
// and of the other labels and their leader lines, no leader line through the inset, and its
// text in enough contrast with the picture beneath it.
class LabelChecker
{
public:
    struct Hotspot
    {
        QString id;
        QString name;
        QString leader;
        bool animated = false;
    };

    // dark: labels in the light-on-dark scheme on a black image area.
    LabelChecker(const QDomElement& artwork, const QImage& photo, const QRectF& photoRect,
                 bool dark, const ViewerGeometry& viewer = ViewerGeometry());

    // One line per problem, naming the structure.
    QStringList check(const QList<Hotspot>& hotspots, bool insetShown) const;

private:
    struct Label
    {
        const Hotspot* hotspot = nullptr;
        QRectF rect;
        QList<QPair<QPointF, QPointF>> strokes;
    };

    std::optional<Label> place(const Hotspot& hotspot) const;
    QRectF insetRect() const;
    QRectF toPhoto(const QRectF& shown) const;

    ArtworkTree m_tree;
    QImage m_photo;
    QRectF m_photoRect;
    bool m_dark;
    ViewerGeometry m_viewer;
    double m_scale = 1;
};
