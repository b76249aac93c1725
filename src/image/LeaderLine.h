#pragma once

#include "image/HotspotPart.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <optional>

class GlowEffect;

// The leader view of one structure ("hs_{id}_leader_mc"): the strokes from the structure to its
// label in "line_mc", and "erase_mc", the box under the label where no stroke shows. The view
// is drawn as one group with a glow around it.
class LeaderLine : public HotspotPart
{
    Q_OBJECT

public:
    static constexpr qreal STROKE_WIDTH = 2;
    static constexpr qreal ERASE_MARGIN = 3;

    // The markers of a structure and the centre of its label, in the leader view's coordinates.
    struct Points
    {
        QPointF snap;
        std::optional<QPointF> snap01;
        std::optional<QPointF> snap02;
        QPointF labelCentre;
    };

    LeaderLine(const QString& id, const QString& llt, QGraphicsItem* parent = nullptr);

    QString id() const { return m_id; }
    QString llt() const { return m_llt; }

    // The strokes of a leader of type llt; a bracket or split without both end markers is drawn
    // as a plain line.
    static QList<QLineF> strokes(const QString& llt, const Points& points);

    void draw(const QList<QLineF>& lines, const QRectF& erase, const QColor& color);
    void setGlow(const QColor& color, qreal strength);

    QList<QLineF> lines() const { return m_lines; }
    QRectF eraseRect() const;
    QColor color() const { return m_color; }
    GlowEffect* glow() const { return m_glow; }

    // Self-review mode: the strokes react to the pointer passing.
    void setInteractive(bool interactive);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    bool collidesWithPath(const QPainterPath& path,
                          Qt::ItemSelectionMode mode = Qt::IntersectsItemShape) const override;
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    class Strokes;
    class EraseBox;

    void prepareGlow();

    QString m_id;
    QString m_llt;
    QList<QLineF> m_lines;
    QColor m_color;
    mutable std::optional<QPainterPath> m_shape;
    Strokes* m_strokes = nullptr;
    EraseBox* m_erase = nullptr;
    GlowEffect* m_glow = nullptr;
};
