#include "LeaderLine.h"

#include "core/Common.h"
#include "image/GlowEffect.h"

#include <QPainter>
#include <QPainterPathStroker>

// The strokes, painted everywhere but under the erase box.
class LeaderLine::Strokes : public QGraphicsObject
{
public:
    explicit Strokes(QGraphicsItem* parent)
        : QGraphicsObject(parent)
    {
        setObjectName(QStringLiteral("line_mc"));
        setAcceptedMouseButtons(Qt::NoButton);
    }

    void set(const QList<QLineF>& lines, const QRectF& erase, const QColor& color)
    {
        prepareGeometryChange();
        m_path = QPainterPath();
        for (const QLineF& line : lines) {
            m_path.moveTo(line.p1());
            m_path.lineTo(line.p2());
        }
        m_erase = erase;
        m_pen = QPen(color, STROKE_WIDTH, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        m_outline = QPainterPathStroker(m_pen).createStroke(m_path);
        update();
    }

    const QPainterPath& outline() const { return m_outline; }

    QRectF boundingRect() const override { return m_outline.boundingRect(); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        QPainterPath visible;
        visible.addRect(boundingRect().adjusted(-1, -1, 1, 1));
        QPainterPath erased;
        erased.addRect(m_erase);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setClipPath(visible.subtracted(erased), Qt::IntersectClip);
        painter->setPen(m_pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(m_path);
    }

private:
    QPainterPath m_path;
    QPainterPath m_outline;
    QRectF m_erase;
    QPen m_pen;
};

// Where the strokes stop short of the label; it draws nothing itself.
class LeaderLine::EraseBox : public QGraphicsObject
{
public:
    explicit EraseBox(QGraphicsItem* parent)
        : QGraphicsObject(parent)
    {
        setObjectName(QStringLiteral("erase_mc"));
        setFlag(ItemHasNoContents);
        setAcceptedMouseButtons(Qt::NoButton);
    }

    void setRect(const QRectF& rect)
    {
        prepareGeometryChange();
        m_rect = rect;
    }

    QRectF boundingRect() const override { return m_rect; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

private:
    QRectF m_rect;
};

LeaderLine::LeaderLine(const QString& id, const QString& llt, QGraphicsItem* parent)
    : HotspotPart(parent)
    , m_id(id)
    , m_llt(llt)
{
    setObjectName(QStringLiteral("hs_%1_leader_mc").arg(id));
    setAcceptedMouseButtons(Qt::NoButton);
}

QList<QLineF> LeaderLine::strokes(const QString& llt, const Points& points)
{
    const QPointF s = points.snap;
    QList<QLineF> lines{QLineF(s, points.labelCentre)};
    if (!points.snap01 || !points.snap02)
        return lines;
    const QPointF s1 = *points.snap01;
    const QPointF s2 = *points.snap02;
    if (llt == Common::BRACKET) {
        const bool between =
            (s.y() > s1.y() && s.y() < s2.y()) || (s.y() > s2.y() && s.y() < s1.y());
        if (between) {
            lines << QLineF(s1, QPointF(s.x(), s1.y())) << QLineF(s2, QPointF(s.x(), s2.y()))
                  << QLineF(QPointF(s.x(), s2.y()), QPointF(s.x(), s1.y()));
        } else {
            const QPointF leg1(s1.x(), s.y());
            const QPointF leg2(s2.x(), s.y());
            lines << QLineF(s, leg1) << QLineF(s, leg2) << QLineF(leg1, s1) << QLineF(leg2, s2);
        }
    } else if (llt == Common::SPLIT) {
        lines << QLineF(s1, s) << QLineF(s2, s);
    }
    return lines;
}

void LeaderLine::draw(const QList<QLineF>& lines, const QRectF& erase, const QColor& color)
{
    if (!m_strokes) {
        m_strokes = new Strokes(this);
        m_erase = new EraseBox(this);
    }
    prepareGeometryChange();
    m_lines = lines;
    m_color = color;
    m_strokes->set(lines, erase, color);
    m_erase->setRect(erase);
    m_shape.reset();
}

void LeaderLine::setGlow(const QColor& color, qreal strength)
{
    if (!m_glow) {
        m_glow = new GlowEffect(color, strength);
        setGraphicsEffect(m_glow); // takes ownership
        return;
    }
    m_glow->setGlow(color, strength);
}

QRectF LeaderLine::eraseRect() const
{
    return m_erase ? m_erase->boundingRect() : QRectF();
}

void LeaderLine::setInteractive(bool interactive)
{
    setAcceptHoverEvents(interactive);
}

QRectF LeaderLine::boundingRect() const
{
    return m_strokes ? m_strokes->boundingRect() : QRectF();
}

// Inside the clipping view the scene would test the clipped bounding box: a long diagonal line
// would then answer the pointer far from its stroke.
bool LeaderLine::collidesWithPath(const QPainterPath& path, Qt::ItemSelectionMode mode) const
{
    if (!QGraphicsObject::collidesWithPath(path, mode))
        return false;
    return mode != Qt::IntersectsItemShape || shape().intersects(path);
}

// Asked for by hit tests only, and costly to cut: made when first needed.
QPainterPath LeaderLine::shape() const
{
    if (!m_shape) {
        QPainterPath erased;
        erased.addRect(eraseRect());
        m_shape = m_strokes ? m_strokes->outline().subtracted(erased) : QPainterPath();
    }
    return *m_shape;
}

void LeaderLine::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    Q_EMIT rollOver(m_id);
}

void LeaderLine::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    Q_EMIT rollOut(m_id);
}
