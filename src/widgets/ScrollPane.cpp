/*
 * Scrolls one content item by moving it up inside a clipped group, and draws and handles the bar
 * beside it. The wheel, thumb and track handlers all end in scrollTo, which clamps the position
 * and moves the content. The thumb's place is never stored: thumbRect works it out from content
 * height, pane height and position, and both painting and hit testing use it.
 */
#include "ScrollPane.h"

#include "widgets/Group.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QPainter>
#include <algorithm>

namespace widgets {
namespace {

constexpr quint32 TRACK_COLOR = 0xE3F4F3;
constexpr quint32 THUMB_COLOR = 0x02A7A9;

} // namespace

ScrollPane::ScrollPane(const QString& name, QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setObjectName(name);
    m_window = new Group(QStringLiteral("window_mc"), this);
    setAcceptedMouseButtons(Qt::LeftButton);
}

QRectF ScrollPane::boundingRect() const
{
    return {0, 0, m_width, m_height};
}

void ScrollPane::setContent(QGraphicsItem* content)
{
    m_content = content;
    content->setParentItem(m_window);
    content->setPos(0, 0);
    // Has to precede the new m_width, because boundingRect reads it and the scene still needs the
    // old rectangle.
    prepareGeometryChange();
    m_width = content->boundingRect().width() + BAR_GAP + BAR_WIDTH;
    updateWindow();
}

void ScrollPane::setHeight(qreal height)
{
    prepareGeometryChange();
    m_height = std::max<qreal>(0, height);
    updateWindow();
}

qreal ScrollPane::contentHeight() const
{
    return m_content ? m_content->boundingRect().height() : 0;
}

qreal ScrollPane::maxScroll() const
{
    return std::max<qreal>(0, contentHeight() - m_height);
}

void ScrollPane::scrollTo(qreal position)
{
    m_position = std::clamp<qreal>(position, 0, maxScroll());
    if (m_content)
        m_content->setY(-m_position);
    update();
}

void ScrollPane::updateWindow()
{
    m_window->setClipPath(
        Group::roundedRect(QRectF(0, 0, m_width - BAR_GAP - BAR_WIDTH, m_height), 0));
    // Clamps again for the new size: with content 500 high, growing the pane from 200 to 400 pulls
    // a position of 300 back to 100.
    scrollTo(m_position);
}

QRectF ScrollPane::trackRect() const
{
    return {m_width - BAR_WIDTH, 0, BAR_WIDTH, m_height};
}

QRectF ScrollPane::thumbRect() const
{
    const qreal total = contentHeight();
    // An empty rectangle means there is no bar to paint or press. Returning here also keeps
    // maxScroll() above zero for the division below.
    if (total <= m_height || m_height <= 0)
        return {};
    // Pane 200, content 800, position 300: length 50, top 150 * 300 / 600 = 75. Content of 4000
    // would give 10, raised to 30.
    const qreal length = std::max(MIN_THUMB, m_height * m_height / total);
    const qreal top = (m_height - length) * m_position / maxScroll();
    return {m_width - BAR_WIDTH, top, BAR_WIDTH, length};
}

void ScrollPane::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF thumb = thumbRect();
    if (thumb.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(TRACK_COLOR));
    painter->drawRoundedRect(trackRect(), BAR_WIDTH / 2, BAR_WIDTH / 2);
    painter->setBrush(QColor(THUMB_COLOR));
    painter->drawRoundedRect(thumb, BAR_WIDTH / 2, BAR_WIDTH / 2);
}

void ScrollPane::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    if (event->orientation() != Qt::Vertical) {
        event->ignore();
        return;
    }
    event->accept();
    // A delta of 120, one notch on a common wheel, moves 40 units towards the top.
    scrollTo(m_position - WHEEL_STEP * event->delta() / 120.0);
}

void ScrollPane::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    const QRectF thumb = thumbRect();
    if (!trackRect().contains(event->pos()) || thumb.isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
    if (thumb.contains(event->pos())) {
        m_draggingThumb = true;
        // Remembering where the thumb was grabbed keeps it from jumping under the pointer.
        m_grabOffset = event->pos().y() - thumb.top();
        return;
    }
    // A press on the track moves one window towards it.
    scrollTo(m_position + (event->pos().y() < thumb.top() ? -m_height : m_height));
}

void ScrollPane::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_draggingThumb)
        return;
    const qreal travel = m_height - thumbRect().height();
    if (travel <= 0)
        return;
    const qreal top = event->pos().y() - m_grabOffset;
    // Inverse of the formula in thumbRect: with 150 of travel and 600 to scroll, a top of 75 gives
    // 300.
    scrollTo(maxScroll() * top / travel);
}

void ScrollPane::mouseReleaseEvent(QGraphicsSceneMouseEvent*)
{
    m_draggingThumb = false;
}

} // namespace widgets
