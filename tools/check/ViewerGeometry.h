#pragma once

#include <QRectF>
#include <algorithm>

// How the image viewer of a 1024 x 768 stage shows an artwork: fitted into its image area,
// labels set at the screen's size on their anchors, the orientation inset at its own size in
// a corner.
class ViewerGeometry
{
public:
    static constexpr double IMAGE_WIDTH = 742;
    static constexpr double IMAGE_HEIGHT = 538;
    // Where a bottom-right inset ends: the stage less the viewer's left and right offsets.
    static constexpr double INSET_RIGHT_EDGE = 1024 - 258 - 24;
    static constexpr double INSET_MARGIN = 10;
    // A multi-line label is this much wider than its anchor's text, and stays multi-line from
    // this height.
    static constexpr double MULTILINE_EXTRA = 24;
    static constexpr double ONE_LINE_HEIGHT = 25;
    // The animation icon beside a label with an animation, and its gap.
    static constexpr double ICON_ROOM = 22;
    // An anchor's top lies this many font sizes above its baseline.
    static constexpr double ASCENT = 0.93;

    // Scale of an artwork of that natural size once fitted.
    static double fit(double width, double height)
    {
        return std::min(IMAGE_WIDTH / width, IMAGE_HEIGHT / height);
    }

    // Where the inset whose artwork bounds are given is shown, in the image area.
    static QRectF inset(const QRectF& bounds)
    {
        const QSizeF size = bounds.size();
        if (bounds.y() <= 300)
            return {QPointF(INSET_MARGIN, INSET_MARGIN), size};
        const double bottom = IMAGE_HEIGHT + 1 - size.height() - INSET_MARGIN;
        if (bounds.x() > 400)
            return {QPointF(INSET_RIGHT_EDGE - INSET_MARGIN - size.width(), bottom), size};
        return {QPointF(INSET_MARGIN, bottom), size};
    }
};
