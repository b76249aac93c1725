#pragma once

#include <QRectF>
#include <QSizeF>
#include <algorithm>

// How the image viewer of a stage shows an artwork: fitted into its image area, labels set at
// the screen's size on their anchors, the orientation inset at its own size in a corner.
class ViewerGeometry
{
public:
    static constexpr double STAGE_WIDTH = 1024;
    static constexpr double STAGE_HEIGHT = 768;
    // What the stage keeps round the image area: the help column at the left, a margin at the
    // right, the header, tabs and toolbar above and a margin below.
    static constexpr double OFFSET_LEFT = 258;
    static constexpr double OFFSET_RIGHT = 24;
    static constexpr double OFFSET_TOP = 230;
    static constexpr double INSET_MARGIN = 10;
    // A multi-line label is this much wider than its anchor's text, and stays multi-line from
    // this height.
    static constexpr double MULTILINE_EXTRA = 24;
    static constexpr double ONE_LINE_HEIGHT = 25;
    // The animation icon beside a label with an animation, and its gap.
    static constexpr double ICON_ROOM = 22;
    // An anchor's top lies this many font sizes above its baseline.
    static constexpr double ASCENT = 0.93;

    explicit ViewerGeometry(QSizeF stage = {STAGE_WIDTH, STAGE_HEIGHT})
        : m_width(std::max(1.0, stage.width() - OFFSET_LEFT - OFFSET_RIGHT))
        , m_height(std::max(1.0, stage.height() - OFFSET_TOP))
    {}

    double imageWidth() const { return m_width; }
    double imageHeight() const { return m_height; }

    // Scale of an artwork of that natural size once fitted.
    double fit(double width, double height) const
    {
        return std::min(m_width / width, m_height / height);
    }

    // Where the inset whose artwork bounds are given is shown, in the image area: a
    // bottom-right inset ends at the image area's right edge.
    QRectF inset(const QRectF& bounds) const
    {
        const QSizeF size = bounds.size();
        if (bounds.y() <= 300)
            return {QPointF(INSET_MARGIN, INSET_MARGIN), size};
        const double bottom = m_height + 1 - size.height() - INSET_MARGIN;
        if (bounds.x() > 400)
            return {QPointF(m_width - INSET_MARGIN - size.width(), bottom), size};
        return {QPointF(INSET_MARGIN, bottom), size};
    }

private:
    double m_width;
    double m_height;
};
