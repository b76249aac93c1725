#include "LeaderLine.h"

#include "core/Common.h"
#include "image/GlowEffect.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPainterPathStroker>

namespace {

// The strokes everywhere but under the erase box: a value any thread may paint.
class StrokeDrawing
{
public:
    StrokeDrawing(const QList<QLineF>& lines, const QRectF& bounds, const QRectF& erase,
                  const QPen& pen)
        : m_pen(pen)
    {
        for (const QLineF& line : lines) {
            m_path.moveTo(line.p1());
            m_path.lineTo(line.p2());
        }
        QPainterPath visible;
        visible.addRect(bounds.adjusted(-1, -1, 1, 1));
        QPainterPath erased;
        erased.addRect(erase);
        m_clip = visible.subtracted(erased);
    }

    void paint(QPainter& painter) const
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(m_clip, Qt::IntersectClip);
        painter.setPen(m_pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(m_path);
    }

private:
    QPainterPath m_path;
    QPainterPath m_clip;
    QPen m_pen;
};

} // namespace

// The strokes as an item: what the glow is made from, and what is painted without one.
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
        m_lines = lines;
        m_erase = erase;
        m_pen = QPen(color, STROKE_WIDTH, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        QPainterPath path;
        for (const QLineF& line : lines) {
            path.moveTo(line.p1());
            path.lineTo(line.p2());
        }
        m_outline = QPainterPathStroker(m_pen).createStroke(path);
        m_bounds = m_outline.boundingRect();
        m_drawing.reset();
        update();
    }

    const QPainterPath& outline() const { return m_outline; }

    // The drawing by value: a copy of the inputs, so that a worker shares nothing with the item.
    GlowEffect::Painting painting() const
    {
        return [lines = m_lines, bounds = m_bounds, erase = m_erase, pen = m_pen](QPainter& p) {
            StrokeDrawing(lines, bounds, erase, pen).paint(p);
        };
    }

    QRectF boundingRect() const override { return m_bounds; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        if (!m_drawing)
            m_drawing.emplace(m_lines, m_bounds, m_erase, m_pen);
        m_drawing->paint(*painter);
    }

private:
    QList<QLineF> m_lines;
    QPainterPath m_outline;
    QRectF m_bounds;
    QRectF m_erase;
    QPen m_pen;
    std::optional<StrokeDrawing> m_drawing;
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
    // Every layout step draws again; most leave the line as it was.
    if (m_strokes && lines == m_lines && erase == eraseRect() && color == m_color)
        return;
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
    prepareGlow();
}

void LeaderLine::setGlow(const QColor& color, qreal strength)
{
    if (!m_glow) {
        m_glow = new GlowEffect(color, strength);
        setGraphicsEffect(m_glow); // takes ownership
        prepareGlow();
        return;
    }
    m_glow->setGlow(color, strength);
}

// The glow is made while the rest of the image is still being prepared, for the transform of
// the view that will show it.
void LeaderLine::prepareGlow()
{
    if (!m_glow || !m_strokes)
        return;
    const QList<QGraphicsView*> views = scene() ? scene()->views() : QList<QGraphicsView*>();
    const QTransform device =
        views.isEmpty() ? sceneTransform() : deviceTransform(views.first()->viewportTransform());
    m_glow->setDrawing(m_strokes->painting(), m_strokes->boundingRect(), device);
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
